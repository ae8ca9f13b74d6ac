<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en_US">
<context>
    <name>AutosaveStore</name>
    <message>
        <source>The work of the last session held %1 complexes; a list takes at most %2, so only the first %2 came back and the other %3 were left out. The whole of it was set aside as %4.</source>
        <translation>Работа прошлого сеанса содержала комплексов: %1; список вмещает не более %2, поэтому вернулись только первые %2, а остальные %3 не вошли. Всё целиком отложено как %4.</translation>
    </message>
    <message>
        <source>The work of the last session held %1 complexes; a list takes at most %2, so only the first %2 came back and the other %3 were left out. %4 could not be set aside and will be replaced.</source>
        <translation>Работа прошлого сеанса содержала комплексов: %1; список вмещает не более %2, поэтому вернулись только первые %2, а остальные %3 не вошли. Файл %4 не удалось отложить, он будет заменён.</translation>
    </message>
</context>
<context>
    <name>BoundedMessage</name>
    <message>
        <source>… and %1 more; the details list them all.</source>
        <translation>… и ещё %1; полный список — в подробностях.</translation>
    </message>
</context>
<context>
    <name>CatalogueLoad</name>
    <message>
        <source>The catalogue %1 holds no language: its table &quot;languages&quot; is empty.</source>
        <translation>Каталог %1 не содержит ни одного языка: его таблица «languages» пуста.</translation>
    </message>
    <message>
        <source>The chosen language is not in the catalogue %1.</source>
        <translation>Выбранного языка нет в каталоге %1.</translation>
    </message>
</context>
<context>
    <name>CatalogueSync</name>
    <message>
        <source>The catalogue cannot be updated: the workspace &quot;%1&quot; cannot be written (%2). The program goes on with the catalogue it has.</source>
        <translation>Каталог не может быть обновлён: в рабочую папку «%1» нельзя записать (%2). Программа продолжает работу с имеющимся каталогом.</translation>
    </message>
    <message>
        <source>The update of &quot;%1&quot; was broken off (%2). The local catalogue keeps its previous content.</source>
        <translation>Обновление «%1» прервано (%2). Локальный каталог сохраняет прежнее содержимое.</translation>
    </message>
    <message>
        <source>%1 entries of &quot;%2&quot; could not be stored in the local catalogue; the other entries were stored.</source>
        <translation>%1 записей «%2» не удалось сохранить в локальном каталоге; остальные записи сохранены.</translation>
    </message>
    <message>
        <source>The catalogue service sent %1 programs for the library of your own programs; they were ignored.</source>
        <translation>Сервис каталога прислал %1 программ для библиотеки ваших собственных программ; они пропущены.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>неизвестный параметр «%1»</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>лишний аргумент «%1»</translation>
    </message>
    <message>
        <source>Use a built-in demo device instead of a real one; it keeps what is written to it between runs.</source>
        <translation>Использовать встроенное демонстрационное устройство вместо настоящего; записанное в него сохраняется между запусками.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Показать эту справку и выйти.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Показать версию и выйти.</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Использование: %1 [параметры]</translation>
    </message>
    <message>
        <source>Zorvane %1: compose frequency programs from a multilingual catalogue into complexes and load them into the therapy device.</source>
        <translation>Zorvane %1: составление комплексов из частотных программ многоязычного каталога и их загрузка в терапевтическое устройство.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Параметры:</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for the options.</source>
        <translation>Параметры: «%1 --help».</translation>
    </message>
</context>
<context>
    <name>ComparisonWords</name>
    <message>
        <source>Same</source>
        <translation>Совпадает</translation>
    </message>
    <message>
        <source>Different</source>
        <translation>Отличается</translation>
    </message>
    <message>
        <source>Only in the list</source>
        <translation>Только в списке</translation>
    </message>
    <message>
        <source>Only on the device</source>
        <translation>Только в приборе</translation>
    </message>
    <message>
        <source>cannot be written to the device</source>
        <translation>не может быть записан в прибор</translation>
    </message>
    <message>
        <source>the device&apos;s record is not a complex</source>
        <translation>запись прибора — не комплекс</translation>
    </message>
    <message>
        <source>name</source>
        <translation>название</translation>
    </message>
    <message>
        <source>programs: %1 in the list, %2 on the device</source>
        <translation>программ: %1 в списке, %2 в приборе</translation>
    </message>
    <message>
        <source>programs: %1 of %2 differ (%3)</source>
        <translation>программы: отличаются %1 из %2 (%3)</translation>
    </message>
    <message>
        <source>pause (%1)</source>
        <translation>пауза (%1)</translation>
    </message>
    <message>
        <source>pauses (%1)</source>
        <translation>паузы (%1)</translation>
    </message>
    <message>
        <source>divisor: %1 in the list, %2 on the device</source>
        <translation>делитель: %1 в списке, %2 в приборе</translation>
    </message>
    <message>
        <source>other details</source>
        <translation>прочие подробности</translation>
    </message>
    <message>
        <source>Both the list and the device are empty.</source>
        <translation>И список, и прибор пусты.</translation>
    </message>
    <message>
        <source>%1 the same</source>
        <translation>совпадают: %1</translation>
    </message>
    <message>
        <source>%1 different</source>
        <translation>отличаются: %1</translation>
    </message>
    <message>
        <source>%1 only in the list</source>
        <translation>только в списке: %1</translation>
    </message>
    <message>
        <source>%1 only on the device</source>
        <translation>только в приборе: %1</translation>
    </message>
</context>
<context>
    <name>ComplexFile</name>
    <message>
        <source>The complex &quot;%1&quot; cannot be saved: its name is empty or contains a double quote.</source>
        <translation>Комплекс «%1» нельзя сохранить: его название пустое или содержит двойную кавычку.</translation>
    </message>
    <message>
        <source>The complex &quot;%1&quot; cannot be saved: one of its values is empty or would not read back from the file.</source>
        <translation>Комплекс «%1» нельзя сохранить: одно из его значений пустое или не прочитается из файла.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Файл пуст.</translation>
    </message>
    <message>
        <source>It holds more than %1 complexes; a list takes at most %1 (a device holds %2).</source>
        <translation>В нём больше %1 комплексов; список вмещает не более %1 (устройство — %2).</translation>
    </message>
    <message>
        <source>Complex %1 holds control characters: the file is not text.</source>
        <translation>Комплекс %1 содержит управляющие символы: файл не текстовый.</translation>
    </message>
    <message>
        <source>Complex %1 has %2 fields; a complex has at least five: name, count, time, divisor and its programs.</source>
        <translation>У комплекса %1 полей: %2; у комплекса их не меньше пяти: название, количество, время, делитель и его программы.</translation>
    </message>
    <message>
        <source>Program %2 of complex %1 is not a program number and a pause.</source>
        <translation>Программа %2 комплекса %1 — это не номер программы и пауза.</translation>
    </message>
    <message>
        <source>The pause &quot;%3&quot; of program %2 in complex %1 is not a whole number.</source>
        <translation>Пауза «%3» программы %2 в комплексе %1 — не целое число.</translation>
    </message>
    <message>
        <source>It holds no complex.</source>
        <translation>В нём нет ни одного комплекса.</translation>
    </message>
    <message>
        <source>It is not a file.</source>
        <translation>Это не файл.</translation>
    </message>
</context>
<context>
    <name>ComplexList</name>
    <message>
        <source>The list holds %1 complexes; %2 problems were found in %3 of them.</source>
        <translation>В списке %1 комплексов; в %3 из них найдено проблем: %2.</translation>
    </message>
</context>
<context>
    <name>ComplexTiming</name>
    <message>
        <source>Complex &quot;%1&quot;: the time divisor &quot;%2&quot; is not a positive whole number; it counts as 1 and the complex will not be written to the device.</source>
        <translation>Комплекс «%1»: делитель времени «%2» не является целым положительным числом; он считается равным 1, и комплекс не будет записан в устройство.</translation>
    </message>
    <message>
        <source>Complex &quot;%1&quot;, row %2: program %3 is not in the catalogue; it counts 0 seconds and will not be written to the device.</source>
        <translation>Комплекс «%1», строка %2: программы %3 нет в каталоге; её время считается равным 0 секунд, и она не будет записана в устройство.</translation>
    </message>
</context>
<context>
    <name>DatabaseRecovery</name>
    <message>
        <source>the damaged database could not be moved aside as %1: %2</source>
        <translation>повреждённую базу данных не удалось отложить как %1: %2</translation>
    </message>
    <message>
        <source>the shipped database %1 could not be copied: %2</source>
        <translation>не удалось скопировать поставляемую базу данных %1: %2</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>файл пуст</translation>
    </message>
    <message>
        <source>the file holds no table</source>
        <translation>в файле нет ни одной таблицы</translation>
    </message>
</context>
<context>
    <name>GatewayClient</name>
    <message>
        <source>The device holds no complexes. Your list was kept as it is.</source>
        <translation>В устройстве нет комплексов. Ваш список остался прежним.</translation>
    </message>
    <message>
        <source>The device&apos;s memory does not read as a list of complexes: it may have been written by another program, or be damaged. Your list was kept as it is; writing a list to the device makes it readable again.</source>
        <translation>Память устройства не читается как список комплексов: возможно, её записала другая программа или она повреждена. Ваш список остался прежним; запись списка в устройство снова сделает память читаемой.</translation>
    </message>
    <message>
        <source>The device answers too slowly, so the transfer was stopped. Check the device and its cable, then try again.</source>
        <translation>Устройство отвечает слишком медленно, поэтому передача остановлена. Проверьте устройство и кабель и попробуйте снова.</translation>
    </message>
    <message>
        <source>The device was found but this user may not use it: install the device rule (see README)</source>
        <translation>Устройство найдено, но этому пользователю оно недоступно: установите правило устройства (см. README)</translation>
    </message>
</context>
<context>
    <name>HelpDialogs</name>
    <message>
        <source>First device checklist</source>
        <translation>Памятка для первого устройства</translation>
    </message>
    <message>
        <source>About Zorvane</source>
        <translation>О программе Zorvane</translation>
    </message>
    <message>
        <source>&lt;p&gt;Compose frequency programs into complexes, keep lists of them and load them into a therapy device.&lt;/p&gt;&lt;p&gt;© 2026 Zorvane. Proprietary licence: use and distribution are governed by the licence agreement under which Zorvane was obtained.&lt;/p&gt;&lt;p&gt;Built with Qt %1, running on Qt %2.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Составляйте из частотных программ комплексы, храните их списки и загружайте их в терапевтический прибор.&lt;/p&gt;&lt;p&gt;© 2026 Zorvane. Проприетарная лицензия: использование и распространение регулируются лицензионным соглашением, по которому получена программа Zorvane.&lt;/p&gt;&lt;p&gt;Собрано с Qt %1, работает на Qt %2.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ProblemReport</name>
    <message>
        <source>The gateway&apos;s earlier log</source>
        <translation>Предыдущий журнал шлюза</translation>
    </message>
    <message>
        <source>The gateway&apos;s log</source>
        <translation>Журнал шлюза</translation>
    </message>
    <message>
        <source>Versions of Zorvane, Qt and the system</source>
        <translation>Версии Zorvane, Qt и системы</translation>
    </message>
    <message>
        <source>The operating system&apos;s release</source>
        <translation>Выпуск операционной системы</translation>
    </message>
    <message>
        <source>Versions of the catalogue&apos;s data</source>
        <translation>Версии данных каталога</translation>
    </message>
    <message>
        <source>The workspace&apos;s files: names, sizes and permissions</source>
        <translation>Файлы рабочей папки: имена, размеры и права</translation>
    </message>
    <message>
        <source>The last entries of the device journal</source>
        <translation>Последние записи журнала прибора</translation>
    </message>
    <message>
        <source>The plugged-in device: USB ids and report descriptor</source>
        <translation>Подключённый прибор: USB-идентификаторы и дескриптор отчётов</translation>
    </message>
    <message>
        <source>Whether the device&apos;s udev rule is installed</source>
        <translation>Установлено ли правило udev для прибора</translation>
    </message>
    <message>
        <source>The work in progress: the list, the composition, the names typed</source>
        <translation>Текущая работа: список, состав комплекса, введённые названия</translation>
    </message>
    <message>
        <source>The list file %1</source>
        <translation>Файл списка %1</translation>
    </message>
    <message>
        <source>The report is too large for a .zip file.</source>
        <translation>Отчёт слишком велик для файла .zip.</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>SessionTimeline</name>
    <message>
        <source>Session</source>
        <translation>Сеанс</translation>
    </message>
    <message>
        <source>Session: the timeline of the selected complex or of the whole list, to print or to save as PDF</source>
        <translation>Сеанс: шкала времени выбранного комплекса или всего списка, для печати или сохранения в PDF</translation>
    </message>
    <message>
        <source>Whole list</source>
        <translation>Весь список</translation>
    </message>
    <message>
        <source>Print / PDF</source>
        <translation>Печать / PDF</translation>
    </message>
    <message>
        <source>Save as PDF…</source>
        <translation>Сохранить в PDF…</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Печать…</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation>Итого: %1</translation>
    </message>
    <message>
        <source>Duration: %1</source>
        <translation>Длительность: %1</translation>
    </message>
    <message>
        <source>Start: %1</source>
        <translation>Начало: %1</translation>
    </message>
    <message>
        <source>Date: %1</source>
        <translation>Дата: %1</translation>
    </message>
    <message>
        <source>Time divisor: %1</source>
        <translation>Делитель времени: %1</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation>Не удалось записать файл %1.</translation>
    </message>
    <message>
        <source>not in the catalogue</source>
        <translation>нет в каталоге</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Печать не удалась.</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>%1 is not a folder (%2)</source>
        <translation>%1 — не папка (%2)</translation>
    </message>
    <message>
        <source>the folder %1 does not exist (%2)</source>
        <translation>папки %1 не существует (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be written (%2)</source>
        <translation>в %1 нельзя записывать (%2)</translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation>система не сообщила причину</translation>
    </message>
</context>
<context>
    <name>zorvane::AddStepDialog</name>
    <message>
        <source>The frequency must be a positive decimal number, for example 727.5.</source>
        <translation>Частота должна быть положительным десятичным числом, например 727,5.</translation>
    </message>
    <message>
        <source>The duration must be a whole positive number.</source>
        <translation>Длительность должна быть целым положительным числом.</translation>
    </message>
</context>
<context>
    <name>zorvane::ComplexListEditor</name>
    <message>
        <source>The complex &quot;%1&quot; has more than 201 programs and cannot be edited.</source>
        <translation>Комплекс «%1» содержит больше 201 программы, и его нельзя изменить.</translation>
    </message>
    <message>
        <source>Adapted for the device: letters it cannot show were replaced.</source>
        <translation>Название изменено для устройства: буквы, которые оно не может показать, заменены.</translation>
    </message>
</context>
<context>
    <name>zorvane::CompositionEditor</name>
    <message>
        <source>The composition holds at most 201 programs; this one was not added.</source>
        <translation>В комплексе может быть не более 201 программы; эта программа не добавлена.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceComparisonWindow</name>
    <message>
        <source>Compare with device</source>
        <translation>Сравнение с прибором</translation>
    </message>
    <message>
        <source>№ in the list</source>
        <translation>№ в списке</translation>
    </message>
    <message>
        <source>In the list</source>
        <translation>В списке</translation>
    </message>
    <message>
        <source>№ on the device</source>
        <translation>№ в приборе</translation>
    </message>
    <message>
        <source>On the device</source>
        <translation>В приборе</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Итог</translation>
    </message>
    <message>
        <source>What differs</source>
        <translation>Что отличается</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceDialog</name>
    <message>
        <source>Nothing was changed on the device.</source>
        <translation>В устройстве ничего не изменилось.</translation>
    </message>
    <message>
        <source>The device was cleared and now holds no complex.</source>
        <translation>Устройство очищено и теперь не содержит комплексов.</translation>
    </message>
    <message>
        <source>The device holds all %1 complexes; not all of them were checked.</source>
        <translation>В устройстве все комплексы (%1), но проверены не все.</translation>
    </message>
    <message>
        <source>The device was cleared and holds the first %1 of the %2 complexes.</source>
        <translation>Устройство очищено и содержит первые %1 из %2 комплексов.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceJournal</name>
    <message>
        <source>3 months</source>
        <translation>3 месяца</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 год</translation>
    </message>
    <message>
        <source>2 years</source>
        <translation>2 года</translation>
    </message>
    <message>
        <source>5 years</source>
        <translation>5 лет</translation>
    </message>
    <message>
        <source>Forever</source>
        <translation>Всегда</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Чтение</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Сравнение</translation>
    </message>
    <message>
        <source>(unsaved)</source>
        <translation>(не сохранён)</translation>
    </message>
    <message>
        <source>not applicable</source>
        <translation>не проводилась</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>пройдена</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>не пройдена</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Операция</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Список</translation>
    </message>
    <message>
        <source>Complexes</source>
        <translation>Комплексы</translation>
    </message>
    <message>
        <source>Complex names</source>
        <translation>Названия комплексов</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Общее время</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Прибор</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Ответ</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Read-back check</source>
        <translation>Проверка чтением</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceJournalWindow</name>
    <message>
        <source>Device journal</source>
        <translation>Журнал прибора</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Фильтр:</translation>
    </message>
    <message>
        <source>Text in any column</source>
        <translation>Текст в любом столбце</translation>
    </message>
    <message>
        <source>From</source>
        <translation>С</translation>
    </message>
    <message>
        <source>to</source>
        <translation>по</translation>
    </message>
    <message>
        <source>Device operations</source>
        <translation>Операции с прибором</translation>
    </message>
    <message>
        <source>&amp;Keep entries for:</source>
        <translation>&amp;Хранить записи:</translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation>&amp;Экспорт в CSV…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Reply code: %1</source>
        <translation>Код ответа: %1</translation>
    </message>
    <message>
        <source>The device journal cannot be read: %1</source>
        <translation>Журнал прибора не читается: %1</translation>
    </message>
    <message>
        <source>The device journal&apos;s older entries could not be removed: %1</source>
        <translation>Старые записи журнала прибора не удалось удалить: %1</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>The journal could not be exported to %1: %2</source>
        <translation>Журнал не удалось экспортировать в %1: %2</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceListTransfer</name>
    <message>
        <source>%1/%2 KB · %3/%4</source>
        <translation>%1/%2 КБ · %3/%4</translation>
    </message>
    <message>
        <source>Device memory: %1 of %2 bytes, %3 of %4 complexes</source>
        <translation>Память устройства: %1 из %2 байт, %3 из %4 комплексов</translation>
    </message>
    <message>
        <source>Complexes to write: %1 (%2 KB of %3 KB)</source>
        <translation>Будет записано комплексов: %1 (%2 КБ из %3 КБ)</translation>
    </message>
    <message>
        <source>The list does not fit into the device: remove some complexes.</source>
        <translation>Список не помещается в устройство: удалите часть комплексов.</translation>
    </message>
    <message>
        <source>Write the list to the device</source>
        <translation>Записать список в устройство</translation>
    </message>
    <message>
        <source>Read the list from the device</source>
        <translation>Прочитать список из устройства</translation>
    </message>
    <message>
        <source>The complexes in the device replace those in the list (%1).</source>
        <translation>Комплексы из устройства заменят комплексы списка (%1).</translation>
    </message>
    <message>
        <source>The complexes in the device fill the list.</source>
        <translation>Комплексы из устройства заполнят список.</translation>
    </message>
    <message>
        <source>These complexes are not written to the device: %1</source>
        <translation>Эти комплексы не записываются в устройство: %1</translation>
    </message>
    <message>
        <source>The device holds at most %1 complexes; the list has %2. Remove some and write again.</source>
        <translation>В устройство помещается не больше %1 комплексов, а в списке их %2. Уберите лишние и запишите снова.</translation>
    </message>
    <message>
        <source>The list needs %1 bytes; the device holds %2. Remove some complexes and write again.</source>
        <translation>Список занимает %1 байт, а в устройстве помещается %2. Уберите часть комплексов и запишите снова.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceReadDialog</name>
    <message>
        <source>The list was not changed.</source>
        <translation>Список не изменился.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceWriteDialog</name>
    <message>
        <source>The device holds the whole list (%1 complexes), written and checked.</source>
        <translation>Устройство содержит весь список (комплексов: %1), записанный и проверенный.</translation>
    </message>
    <message>
        <source>The device may now hold only part of the list: write the list again.</source>
        <translation>Устройство могло сохранить только часть списка: запишите список ещё раз.</translation>
    </message>
</context>
<context>
    <name>zorvane::EditHistory</name>
    <message>
        <source>Open a list</source>
        <translation>Открыть список</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Новый список</translation>
    </message>
    <message>
        <source>Add the complex</source>
        <translation>Добавить комплекс</translation>
    </message>
    <message>
        <source>Delete the complex</source>
        <translation>Удалить комплекс</translation>
    </message>
    <message>
        <source>Edit the complex</source>
        <translation>Изменить комплекс</translation>
    </message>
    <message>
        <source>Divide the time</source>
        <translation>Разделить время</translation>
    </message>
    <message>
        <source>Move the complex</source>
        <translation>Переместить комплекс</translation>
    </message>
    <message>
        <source>Read from the device</source>
        <translation>Прочитать из прибора</translation>
    </message>
    <message>
        <source>Add the program</source>
        <translation>Добавить программу</translation>
    </message>
    <message>
        <source>Remove the program</source>
        <translation>Убрать программу</translation>
    </message>
    <message>
        <source>Move the program</source>
        <translation>Переместить программу</translation>
    </message>
    <message>
        <source>Choose the pause</source>
        <translation>Выбрать паузу</translation>
    </message>
</context>
<context>
    <name>zorvane::ListFiles</name>
    <message>
        <source>complexes (*.csv)</source>
        <translation>комплексы (*.csv)</translation>
    </message>
    <message>
        <source>Reading %1 …</source>
        <translation>Чтение %1 …</translation>
    </message>
    <message>
        <source>%1 is not a list of complexes. %2
The list stays as it was.</source>
        <translation>%1 — не список комплексов. %2
Список остался прежним.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2
The list stays as it was.</source>
        <translation>Не удалось прочитать %1: %2
Список остался прежним.</translation>
    </message>
</context>
<context>
    <name>zorvane::MainWindow</name>
    <message>
        <source>Could not create the folder %1: %2.</source>
        <translation>Не удалось создать папку %1: %2.</translation>
    </message>
    <message>
        <source>The folder %1 belongs to another user. Zorvane keeps its data only in a folder of its own user.</source>
        <translation>Папка %1 принадлежит другому пользователю. Zorvane хранит свои данные только в папке своего пользователя.</translation>
    </message>
    <message>
        <source>Could not copy the catalogue database %1 to %2: %3</source>
        <translation>Не удалось скопировать базу данных каталога %1 в %2: %3</translation>
    </message>
    <message>
        <source>The catalogue database %1 cannot be opened: %2</source>
        <translation>Не удаётся открыть базу данных каталога %1: %2</translation>
    </message>
    <message>
        <source>Updating the catalogue from %1 …</source>
        <translation>Обновление каталога с %1 …</translation>
    </message>
    <message>
        <source>The catalogue database was damaged (%1). It was set aside as &quot;%2&quot; and replaced by the catalogue that came with the program; %3 of your own programs were copied over.</source>
        <translation>База каталога была повреждена (%1). Она сохранена как «%2» и заменена каталогом, поставляемым с программой; перенесено ваших программ: %3.</translation>
    </message>
    <message>
        <source>The work of the last session could not be restored; its file was set aside: %1</source>
        <translation>Работу прошлого сеанса не удалось восстановить; её файл отложен в сторону: %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Your work in progress could not be kept in the workspace: %1</source>
        <translation>Текущую работу не удалось сохранить в рабочей папке: %1</translation>
    </message>
    <message>
        <source>The language choice could not be saved: %1</source>
        <translation>Не удалось сохранить выбор языка: %1</translation>
    </message>
    <message>
        <source> — demo device</source>
        <translation> — демонстрационное устройство</translation>
    </message>
    <message>
        <source>Open a list</source>
        <translation>Открыть список</translation>
    </message>
    <message>
        <source>Save the list</source>
        <translation>Сохранить список</translation>
    </message>
    <message>
        <source>Add the selected program to the complex</source>
        <translation>Добавить выбранную программу в комплекс</translation>
    </message>
    <message>
        <source>Move the program up</source>
        <translation>Переместить программу вверх</translation>
    </message>
    <message>
        <source>Move the program down</source>
        <translation>Переместить программу вниз</translation>
    </message>
    <message>
        <source>Remove the program from the complex</source>
        <translation>Убрать программу из комплекса</translation>
    </message>
    <message>
        <source>Add the complex to the list</source>
        <translation>Добавить комплекс в список</translation>
    </message>
    <message>
        <source>Edit the selected complex</source>
        <translation>Изменить выбранный комплекс</translation>
    </message>
    <message>
        <source>Delete the selected complex</source>
        <translation>Удалить выбранный комплекс</translation>
    </message>
    <message>
        <source>Save as your own program</source>
        <translation>Сохранить как свою программу</translation>
    </message>
    <message>
        <source>Move the frequency up</source>
        <translation>Переместить частоту вверх</translation>
    </message>
    <message>
        <source>Move the frequency down</source>
        <translation>Переместить частоту вниз</translation>
    </message>
    <message>
        <source>Add a frequency</source>
        <translation>Добавить частоту</translation>
    </message>
    <message>
        <source>Delete the frequency</source>
        <translation>Удалить частоту</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Отменить: %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Повторить: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;New list</source>
        <translation>&amp;Новый список</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Открыть…</translation>
    </message>
    <message>
        <source>Open &amp;recent</source>
        <translation>&amp;Недавние</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation>Сохранить &amp;как…</translation>
    </message>
    <message>
        <source>Session &amp;view…</source>
        <translation>&amp;Вид сеанса…</translation>
    </message>
    <message>
        <source>&amp;Print / PDF…</source>
        <translation>&amp;Печать / PDF…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>&amp;Device</source>
        <translation>&amp;Прибор</translation>
    </message>
    <message>
        <source>&amp;Write list to device</source>
        <translation>&amp;Записать список в прибор</translation>
    </message>
    <message>
        <source>&amp;Read list from device</source>
        <translation>&amp;Прочитать список из прибора</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;First device checklist</source>
        <translation>Памятка для &amp;первого устройства</translation>
    </message>
    <message>
        <source>&amp;About Zorvane</source>
        <translation>&amp;О программе Zorvane</translation>
    </message>
    <message>
        <source>Programs</source>
        <translation>Программы</translation>
    </message>
    <message>
        <source>List of complexes</source>
        <translation>Список комплексов</translation>
    </message>
    <message>
        <source>Frequencies of your own program</source>
        <translation>Частоты вашей программы</translation>
    </message>
    <message>
        <source>Save a &amp;problem report…</source>
        <translation>Сохранить &amp;отчёт о проблеме…</translation>
    </message>
    <message>
        <source>Compare with device</source>
        <translation>Сравнение с прибором</translation>
    </message>
    <message>
        <source>&amp;Compare with device</source>
        <translation>&amp;Сравнить с прибором</translation>
    </message>
    <message>
        <source>The device journal %1 cannot be written, so this and further device operations are not recorded: %2</source>
        <translation>В журнал прибора %1 нельзя записать, поэтому эта и дальнейшие операции с прибором не записываются: %2</translation>
    </message>
    <message>
        <source>The device journal was damaged (%1). It was set aside as &quot;%2&quot; and a new one begun.</source>
        <translation>Журнал прибора был повреждён (%1). Он отложен как «%2», начат новый.</translation>
    </message>
    <message>
        <source>Device &amp;journal</source>
        <translation>&amp;Журнал прибора</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::ProblemReportDialog</name>
    <message>
        <source>Save a problem report</source>
        <translation>Сохранить отчёт о проблеме</translation>
    </message>
    <message>
        <source>The report helps us find what went wrong. It holds these files; attach it to your message.</source>
        <translation>Отчёт помогает нам найти, что пошло не так. В нём эти файлы; приложите его к своему сообщению.</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Содержание</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Include my lists (complex names and the list file)</source>
        <translation>Включить мои списки (названия комплексов и файл списка)</translation>
    </message>
    <message>
        <source>Before compression: %1</source>
        <translation>До сжатия: %1</translation>
    </message>
    <message>
        <source>zip archives (*.zip)</source>
        <translation>архивы zip (*.zip)</translation>
    </message>
    <message>
        <source>The problem report was saved as %1.</source>
        <translation>Отчёт о проблеме сохранён как %1.</translation>
    </message>
    <message>
        <source>The problem report could not be saved as %1: %2</source>
        <translation>Не удалось сохранить отчёт о проблеме как %1: %2</translation>
    </message>
</context>
</TS>
