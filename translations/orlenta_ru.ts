<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
    <name>TTntForm2</name>
    <message>
        <source>Картинка сейчас анализируется, повторите через минуту:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Уровень детализации. 0.25 Альфа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Максимальное число картинок достигнуто</source>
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
