<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
    <name>TTntForm2</name>
    <message>
        <source>Картинка сейчас анализируется, повторите через минуту:
%1</source>
        <translation>The picture is being analysed; try again in a minute:
%1</translation>
    </message>
    <message>
        <source>Уровень детализации. 0.25 Альфа</source>
        <translation>Level of detail. 0.25 Alpha</translation>
    </message>
    <message>
        <source>Максимальное число картинок достигнуто</source>
        <translation>The maximum number of pictures has been reached</translation>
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
