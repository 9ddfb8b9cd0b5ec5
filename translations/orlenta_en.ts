<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>FailureReasons</name>
    <message>
        <source>нет такого файла или папки</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>доступ запрещён</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>операция не разрешена</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>превышена квота диска</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>в системе открыто слишком много файлов</source>
        <translation>too many open files in the system</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>the file is busy</translation>
    </message>
    <message>
        <source>файл уже существует</source>
        <translation>the file exists already</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>there is not enough memory</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>устаревший дескриптор сетевого файла</source>
        <translation>stale network file handle</translation>
    </message>
    <message>
        <source>нет такого устройства или адреса</source>
        <translation>no such device or address</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>the file was not found</translation>
    </message>
    <message>
        <source>файл недоступен (%1)</source>
        <translation>the file cannot be reached (%1)</translation>
    </message>
    <message>
        <source>это папка, а не файл картинки</source>
        <translation>this is a folder, not a picture file</translation>
    </message>
    <message>
        <source>не указано имя файла</source>
        <translation>no file name was given</translation>
    </message>
    <message>
        <source>файл не открывается (%1)</source>
        <translation>the file cannot be opened (%1)</translation>
    </message>
    <message>
        <source>файл не открывается</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>файл изменился, пока его читали</source>
        <translation>the file changed while it was being read</translation>
    </message>
    <message>
        <source>это не картинка или её формат программе незнаком</source>
        <translation>this is not a picture this program can read</translation>
    </message>
    <message>
        <source>картинка повреждена или обрезана</source>
        <translation>the picture is damaged or cut short</translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>программа не читает анимации MNG</source>
        <translation>this program does not read MNG animations</translation>
    </message>
    <message>
        <source>картинка шире или выше %1 пикселей (%2 × %3 пикселей)</source>
        <translation>the picture is wider or taller than %1 pixels (%2 × %3 pixels)</translation>
    </message>
    <message>
        <source>картинка больше %1 мегапикселей (%2 × %3 пикселей)</source>
        <translation>the picture is larger than %1 megapixels (%2 × %3 pixels)</translation>
    </message>
    <message>
        <source>картинку не удалось раскодировать (%1)</source>
        <translation>the picture could not be decoded (%1)</translation>
    </message>
    <message>
        <source>картинку не удалось раскодировать</source>
        <translation>the picture could not be decoded</translation>
    </message>
    <message>
        <source>не хватает памяти, чтобы проанализировать эту картинку</source>
        <translation>there is not enough memory to analyse this picture</translation>
    </message>
    <message>
        <source>не хватает памяти, чтобы проанализировать эту картинку (%1 × %2 пикселей)</source>
        <translation>there is not enough memory to analyse this picture (%1 × %2 pixels)</translation>
    </message>
    <message>
        <source>картинка %1 × %2 пикселей больше, чем программа может обработать</source>
        <translation>the picture of %1 × %2 pixels is larger than this program can handle</translation>
    </message>
    <message>
        <source>картинка слишком мала для анализа (%1 × %2 пикселей)</source>
        <translation>the picture is too small to analyse (%1 × %2 pixels)</translation>
    </message>
    <message>
        <source>картинка слишком мала для анализа: нужно не меньше %1 × %2 пикселей</source>
        <translation>the picture is too small to analyse: it needs at least %1 × %2 pixels</translation>
    </message>
    <message>
        <source>пустую картинку (%1 × %2 пикселей) нельзя вписать в рамку</source>
        <translation>an empty picture (%1 × %2 pixels) cannot be fitted into the box</translation>
    </message>
    <message>
        <source>не удалось записать временный файл JPEG</source>
        <translation>could not write a temporary JPEG file</translation>
    </message>
    <message>
        <source>не удаётся создать папку для временных файлов: системной папки для них (TMPDIR=%1) нет</source>
        <translation>cannot create the folder for temporary files: the system&apos;s folder for them (TMPDIR=%1) does not exist</translation>
    </message>
    <message>
        <source>не удаётся создать папку для временных файлов в %1: %2</source>
        <translation>cannot create the folder for temporary files in %1: %2</translation>
    </message>
    <message>
        <source>не удаётся создать таблицу «%1»: %2</source>
        <translation>cannot create the table &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>не удаётся открыть таблицу «%1»: %2</source>
        <translation>cannot open the table &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>не удаётся записать в таблицу «%1»: %2</source>
        <translation>cannot write to the table &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>не удаётся закрыть таблицу «%1»: %2</source>
        <translation>cannot close the table &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>неизвестная ошибка</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Ошибка диапазона</source>
        <translation>Range error</translation>
    </message>
    <message>
        <source>Ошибка вычислений</source>
        <translation>Floating-point error</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>Внутренняя ошибка</source>
        <translation>Internal error</translation>
    </message>
    <message>
        <source>Ошибка записи JPEG</source>
        <translation>JPEG write error</translation>
    </message>
    <message>
        <source>Слишком большая картинка</source>
        <translation>Picture too large</translation>
    </message>
    <message>
        <source>Не хватает памяти</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>в этом файле PostScript нет картинки для предпросмотра, а PostScript программа не выполняет</source>
        <translation>this PostScript file carries no preview picture, and this program does not run PostScript</translation>
    </message>
</context>
<context>
    <name>FileTriage</name>
    <message>
        <source>файл не найден</source>
        <translation>the file was not found</translation>
    </message>
    <message>
        <source>файл с таким именем уже есть</source>
        <translation>a file of that name exists already</translation>
    </message>
    <message>
        <source>нет прав на изменение папки</source>
        <translation>no permission to change the folder</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>новое имя слишком длинное</source>
        <translation>the new name is too long</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>the file is busy</translation>
    </message>
    <message>
        <source>имя файла пустое</source>
        <translation>the file name is empty</translation>
    </message>
    <message>
        <source>это имя папки, а не файла</source>
        <translation>this is the name of a folder, not of a file</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>this is a folder, not a file</translation>
    </message>
    <message>
        <source>не найдена папка данных пользователя для корзины</source>
        <translation>the user&apos;s data folder for the trash was not found</translation>
    </message>
    <message>
        <source>не удаётся создать папку %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>не удаётся создать корзину %1</source>
        <translation>cannot create the trash %1</translation>
    </message>
    <message>
        <source>система не переместила файл</source>
        <translation>the system did not move the file</translation>
    </message>
    <message>
        <source>имя файла не в кодировке UTF-8, в корзину его переместит только файловый менеджер</source>
        <translation>the file name is not in UTF-8; only the file manager can move it to the trash</translation>
    </message>
    <message>
        <source>Не удалось переместить в корзину файл
%1

Причина: %2.</source>
        <translation>Could not move the file
%1
to the trash.

Reason: %2.</translation>
    </message>
    <message>
        <source>Не удалось переименовать файл
%1

Причина: %2.</source>
        <translation>Could not rename the file
%1

Reason: %2.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Уровень детализации. 0.25 Альфа</source>
        <translation>Level of detail. 0.25 Alpha</translation>
    </message>
    <message>
        <source>Не добавлены:</source>
        <translation>Not added:</translation>
    </message>
    <message>
        <source>… и ещё %1</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>Не удалось проанализировать картинок: %1</source>
        <translation>%1 pictures could not be analysed</translation>
    </message>
    <message>
        <source>… и ещё %1 (все — в подробностях)</source>
        <translation>… and %1 more (all of them in the details)</translation>
    </message>
    <message>
        <source>Программа уже открыта, но не отвечает: картинки ей не переданы.</source>
        <translation>The program is already open but does not answer: the pictures were not handed to it.</translation>
    </message>
    <message>
        <source>Закройте открытое окно программы и повторите.</source>
        <translation>Close the open window of the program and try again.</translation>
    </message>
    <message>
        <source>Максимальное число картинок достигнуто</source>
        <translation>The maximum number of pictures has been reached</translation>
    </message>
    <message>
        <source>Проанализировано %1 из %2</source>
        <translation>Analysed %1 of %2</translation>
    </message>
    <message>
        <source>Картинка сейчас анализируется, повторите через минуту:
%1</source>
        <translation>The picture is being analysed; try again in a minute:
%1</translation>
    </message>
    <message>
        <source>Не удалось проанализировать картинку
%1

%2: %3</source>
        <translation>Could not analyse the picture
%1

%2: %3</translation>
    </message>
    <message>
        <source>Не хватает памяти, чтобы открыть окно.</source>
        <translation>There is not enough memory to open the window.</translation>
    </message>
    <message>
        <source>ошибка</source>
        <translation>error</translation>
    </message>
    <message>
        <source>Добавьте снимки: кнопка «Открыть» (Ctrl+O), перетаскивание в окно или имена файлов в командной строке</source>
        <translation>Add pictures: the Open button (Ctrl+O), drop them on the window, or name them on the command line</translation>
    </message>
    <message>
        <source>%1 · самое резкое %2 · %3 % резко</source>
        <translation>%1 · sharpest %2 · %3 % sharp</translation>
    </message>
    <message>
        <source>Лупа 100 %</source>
        <translation>Loupe at 100 %</translation>
    </message>
    <message>
        <source>Самое резкое место в 100 %</source>
        <translation>Sharpest spot at 100 %</translation>
    </message>
    <message>
        <source>Не удалось показать %1 в 100 %: %2</source>
        <translation>Could not show %1 at 100 %: %2</translation>
    </message>
    <message>
        <source>файл изменился после анализа</source>
        <translation>the file has changed since it was analysed</translation>
    </message>
</context>
<context>
    <name>OpenPictures</name>
    <message>
        <source>Снимки JPEG</source>
        <translation>JPEG pictures</translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Открыть снимки</source>
        <translation>Open pictures</translation>
    </message>
</context>
<context>
    <name>RatingTexts</name>
    <message>
        <source>нет прав на запись в папку</source>
        <translation>no permission to write to the folder</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>%1 Отклонена</source>
        <translation>%1 Rejected</translation>
    </message>
    <message>
        <source>Оценка: %1</source>
        <translation>Rating: %1</translation>
    </message>
    <message>
        <source>Без оценки</source>
        <translation>No rating</translation>
    </message>
    <message>
        <source>Снять оценку</source>
        <translation>Clear rating</translation>
    </message>
    <message>
        <source>Отклонить / вернуть</source>
        <translation>Reject / restore</translation>
    </message>
    <message>
        <source>это символическая ссылка, файл оставлен как есть</source>
        <translation>it is a symbolic link; the file was left as it is</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>файл слишком большой для XMP, оставлен как есть</source>
        <translation>the file is too large for XMP; it was left as it is</translation>
    </message>
    <message>
        <source>файл не читается как XMP, оставлен без изменений</source>
        <translation>the file cannot be read as XMP; it was left unchanged</translation>
    </message>
    <message>
        <source>Не удалось записать оценку в файл XMP
%1

Причина: %2.</source>
        <translation>Could not write the rating to the XMP file
%1

Reason: %2.</translation>
    </message>
    <message>
        <source>Не удалось прочитать оценку из файла XMP
%1

Причина: %2.</source>
        <translation>Could not read the rating from the XMP file
%1

Reason: %2.</translation>
    </message>
    <message>
        <source>Файл XMP
%1
является символической ссылкой и оставлен на месте.</source>
        <translation>The XMP file
%1
is a symbolic link and was left in place.</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>there is not enough memory</translation>
    </message>
    <message>
        <source>библиотека XMP не смогла его обработать</source>
        <translation>the XMP library could not process it</translation>
    </message>
</context>
<context>
    <name>ThumbStrip</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>в порядке добавления</source>
        <translation>in the order added</translation>
    </message>
    <message>
        <source>сначала самые резкие</source>
        <translation>sharpest first</translation>
    </message>
</context>
<context>
    <name>ToolRow</name>
    <message>
        <source>Мигание карты резкости</source>
        <translation>Blink the sharpness map</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Проверить новую версию в интернете</source>
        <translation>Check for a new version on the internet</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>резко</source>
        <translation>sharp</translation>
    </message>
    <message>
        <source>средне</source>
        <translation>fair</translation>
    </message>
    <message>
        <source>нерезко</source>
        <translation>soft</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Открыть снимки (%1)</source>
        <translation>Open pictures (%1)</translation>
    </message>
    <message>
        <source>Карта резкости: зелёный — резко (оценка выше 4.3), жёлтый — средне (выше 3.2), красный — нерезко (3.2 и ниже)</source>
        <translation>Sharpness map: green, sharp (score above 4.3); yellow, fair (above 3.2); red, soft (3.2 and below)</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>У вас последняя версия.

Версия %1 (%2) от %3.</source>
        <translation>You have the latest version.

Version %1 (%2) of %3.</translation>
    </message>
    <message>
        <source>Доступна новая версия %1 от %2.</source>
        <translation>A new version %1 of %2 is available.</translation>
    </message>
    <message>
        <source>Доступна новая версия %1.</source>
        <translation>A new version %1 is available.</translation>
    </message>
    <message>
        <source>Открыть страницу загрузки?</source>
        <translation>Open the download page?</translation>
    </message>
    <message>
        <source>Файл обновления не найден на сервере.
%1</source>
        <translation>The update file was not found on the server.
%1</translation>
    </message>
    <message>
        <source>Файл обновления на сервере повреждён или имеет неверный формат.
%1</source>
        <translation>The update file on the server is damaged or in the wrong format.
%1</translation>
    </message>
    <message>
        <source>Сервер запрашивает пароль.
%1</source>
        <translation>The server asks for a password.
%1</translation>
    </message>
    <message>
        <source>Не удаётся связаться с сервером %1.</source>
        <translation>Cannot reach the server %1.</translation>
    </message>
    <message>
        <source>Соединение прервано.</source>
        <translation>The connection was lost.</translation>
    </message>
    <message>
        <source>Не удаётся установить защищённое соединение с сервером %1.</source>
        <translation>Cannot make a secure connection to the server %1.</translation>
    </message>
    <message>
        <source>Неверный адрес файла обновления: %1</source>
        <translation>Wrong address of the update file: %1</translation>
    </message>
    <message>
        <source>Не удалось проверить обновление: %1
%2</source>
        <translation>Could not check for an update: %1
%2</translation>
    </message>
    <message>
        <source>Эта сборка получает обновления через менеджер пакетов системы.</source>
        <translation>This build gets its updates through the system&apos;s package manager.</translation>
    </message>
    <message>
        <source>

О новых выпусках сообщается на странице:
%1</source>
        <translation>

New releases are announced on the page:
%1</translation>
    </message>
    <message>
        <source>Не удалось открыть страницу %1.</source>
        <translation>Could not open the page %1.</translation>
    </message>
    <message>
        <source>Alpha version</source>
        <translation>Alpha version</translation>
    </message>
</context>
</TS>
