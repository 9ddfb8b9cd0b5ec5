<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FailureReasons</name>
    <message>
        <source>нет такого файла или папки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>доступ запрещён</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>операция не разрешена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>превышена квота диска</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это папка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>в системе открыто слишком много файлов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл уже существует</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>устаревший дескриптор сетевого файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет такого устройства или адреса</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл недоступен (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это папка, а не файл картинки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не указано имя файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл не открывается (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл не открывается</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл изменился, пока его читали</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это не картинка или её формат программе незнаком</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>картинка повреждена или обрезана</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>программа не читает анимации MNG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>картинка шире или выше %1 пикселей (%2 × %3 пикселей)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>картинка больше %1 мегапикселей (%2 × %3 пикселей)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>картинку не удалось раскодировать (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>картинку не удалось раскодировать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не хватает памяти, чтобы проанализировать эту картинку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не хватает памяти, чтобы проанализировать эту картинку (%1 × %2 пикселей)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>картинка %1 × %2 пикселей больше, чем программа может обработать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>картинка слишком мала для анализа (%1 × %2 пикселей)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>картинка слишком мала для анализа: нужно не меньше %1 × %2 пикселей</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пустую картинку (%1 × %2 пикселей) нельзя вписать в рамку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удалось записать временный файл JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удаётся создать папку для временных файлов: системной папки для них (TMPDIR=%1) нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удаётся создать папку для временных файлов в %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удаётся создать таблицу «%1»: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удаётся открыть таблицу «%1»: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удаётся записать в таблицу «%1»: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удаётся закрыть таблицу «%1»: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>неизвестная ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка диапазона</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка вычислений</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Внутренняя ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Слишком большая картинка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не хватает памяти</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>в этом файле PostScript нет картинки для предпросмотра, а PostScript программа не выполняет</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileTriage</name>
    <message>
        <source>файл не найден</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл с таким именем уже есть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет прав на изменение папки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>новое имя слишком длинное</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>имя файла пустое</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это имя папки, а не файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не найдена папка данных пользователя для корзины</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удаётся создать папку %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не удаётся создать корзину %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>система не переместила файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>имя файла не в кодировке UTF-8, в корзину его переместит только файловый менеджер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось переместить в корзину файл
%1

Причина: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось переименовать файл
%1

Причина: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Уровень детализации. 0.25 Альфа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Максимальное число картинок достигнуто</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проанализировано %1 из %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Картинка сейчас анализируется, повторите через минуту:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось проанализировать картинку
%1

%2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не хватает памяти, чтобы открыть окно.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не добавлены:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>… и ещё %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось проанализировать картинок: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>… и ещё %1 (все — в подробностях)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Программа уже открыта, но не отвечает: картинки ей не переданы.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закройте открытое окно программы и повторите.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавьте снимки: кнопка «Открыть» (Ctrl+O), перетаскивание в окно или имена файлов в командной строке</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · самое резкое %2 · %3 % резко</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лупа 100 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Самое резкое место в 100 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось показать %1 в 100 %: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл изменился после анализа</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenPictures</name>
    <message>
        <source>Снимки JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть снимки</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RatingTexts</name>
    <message>
        <source>нет прав на запись в папку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Отклонена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Оценка: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Без оценки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Снять оценку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отклонить / вернуть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это символическая ссылка, файл оставлен как есть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл слишком большой для XMP, оставлен как есть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл не читается как XMP, оставлен без изменений</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось записать оценку в файл XMP
%1

Причина: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось прочитать оценку из файла XMP
%1

Причина: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл XMP
%1
является символической ссылкой и оставлен на месте.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>библиотека XMP не смогла его обработать</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThumbStrip</name>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>в порядке добавления</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>сначала самые резкие</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolRow</name>
    <message>
        <source>Мигание карты резкости</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проверить новую версию в интернете</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выход</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>резко</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>средне</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нерезко</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть снимки (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Карта резкости: зелёный — резко (оценка выше 4.3), жёлтый — средне (выше 3.2), красный — нерезко (3.2 и ниже)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>У вас последняя версия.

Версия %1 (%2) от %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Доступна новая версия %1 от %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Доступна новая версия %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть страницу загрузки?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл обновления не найден на сервере.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл обновления на сервере повреждён или имеет неверный формат.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервер запрашивает пароль.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удаётся связаться с сервером %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Соединение прервано.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удаётся установить защищённое соединение с сервером %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверный адрес файла обновления: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось проверить обновление: %1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Эта сборка получает обновления через менеджер пакетов системы.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

О новых выпусках сообщается на странице:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось открыть страницу %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alpha version</source>
        <translation>Альфа-версия</translation>
    </message>
</context>
</TS>
