<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en_US">
<context>
    <name>AutosaveStore</name>
    <message>
        <source>The work of the last session held %1 complexes; a list takes at most %2, so only the first %2 came back and the other %3 were left out. The whole of it was set aside as %4.</source>
        <translation>Die Arbeit der letzten Sitzung umfasste %1 Komplexe; eine Liste fasst höchstens %2, daher kamen nur die ersten %2 zurück, die übrigen %3 fehlen. Das Ganze wurde als %4 beiseitegelegt.</translation>
    </message>
    <message>
        <source>The work of the last session held %1 complexes; a list takes at most %2, so only the first %2 came back and the other %3 were left out. %4 could not be set aside and will be replaced.</source>
        <translation>Die Arbeit der letzten Sitzung umfasste %1 Komplexe; eine Liste fasst höchstens %2, daher kamen nur die ersten %2 zurück, die übrigen %3 fehlen. %4 konnte nicht beiseitegelegt werden und wird ersetzt.</translation>
    </message>
</context>
<context>
    <name>BoundedMessage</name>
    <message>
        <source>… and %1 more; the details list them all.</source>
        <translation>… und %1 weitere; die Details führen alle auf.</translation>
    </message>
</context>
<context>
    <name>CatalogueLoad</name>
    <message>
        <source>The catalogue %1 holds no language: its table &quot;languages&quot; is empty.</source>
        <translation>Der Katalog %1 enthält keine Sprache: seine Tabelle „languages“ ist leer.</translation>
    </message>
    <message>
        <source>The chosen language is not in the catalogue %1.</source>
        <translation>Die gewählte Sprache ist nicht im Katalog %1.</translation>
    </message>
</context>
<context>
    <name>CatalogueSync</name>
    <message>
        <source>The catalogue cannot be updated: the workspace &quot;%1&quot; cannot be written (%2). The program goes on with the catalogue it has.</source>
        <translation>Der Katalog kann nicht aktualisiert werden: In den Arbeitsordner „%1“ kann nicht geschrieben werden (%2). Das Programm arbeitet mit dem vorhandenen Katalog weiter.</translation>
    </message>
    <message>
        <source>The update of &quot;%1&quot; was broken off (%2). The local catalogue keeps its previous content.</source>
        <translation>Die Aktualisierung von „%1“ wurde abgebrochen (%2). Der lokale Katalog behält seinen bisherigen Inhalt.</translation>
    </message>
    <message>
        <source>%1 entries of &quot;%2&quot; could not be stored in the local catalogue; the other entries were stored.</source>
        <translation>%1 Einträge von „%2“ konnten nicht im lokalen Katalog gespeichert werden; die übrigen wurden gespeichert.</translation>
    </message>
    <message>
        <source>The catalogue service sent %1 programs for the library of your own programs; they were ignored.</source>
        <translation>Der Katalogdienst hat %1 Programme für die Bibliothek Ihrer eigenen Programme gesendet; sie wurden übergangen.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>Use a built-in demo device instead of a real one; it keeps what is written to it between runs.</source>
        <translation>Ein eingebautes Demogerät statt eines echten verwenden; es behält, was darauf geschrieben wurde, zwischen den Starts.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe anzeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Version anzeigen und beenden.</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Aufruf: %1 [Optionen]</translation>
    </message>
    <message>
        <source>Zorvane %1: compose frequency programs from a multilingual catalogue into complexes and load them into the therapy device.</source>
        <translation>Zorvane %1: Frequenzprogramme aus einem mehrsprachigen Katalog zu Komplexen zusammenstellen und in das Therapiegerät laden.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for the options.</source>
        <translation>„%1 --help“ zeigt die Optionen.</translation>
    </message>
</context>
<context>
    <name>ComparisonWords</name>
    <message>
        <source>Same</source>
        <translation>Gleich</translation>
    </message>
    <message>
        <source>Different</source>
        <translation>Abweichend</translation>
    </message>
    <message>
        <source>Only in the list</source>
        <translation>Nur in der Liste</translation>
    </message>
    <message>
        <source>Only on the device</source>
        <translation>Nur im Gerät</translation>
    </message>
    <message>
        <source>cannot be written to the device</source>
        <translation>kann nicht ins Gerät geschrieben werden</translation>
    </message>
    <message>
        <source>the device&apos;s record is not a complex</source>
        <translation>der Eintrag des Geräts ist kein Komplex</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>programs: %1 in the list, %2 on the device</source>
        <translation>Programme: %1 in der Liste, %2 im Gerät</translation>
    </message>
    <message>
        <source>programs: %1 of %2 differ (%3)</source>
        <translation>Programme: %1 von %2 weichen ab (%3)</translation>
    </message>
    <message>
        <source>pause (%1)</source>
        <translation>Pause (%1)</translation>
    </message>
    <message>
        <source>pauses (%1)</source>
        <translation>Pausen (%1)</translation>
    </message>
    <message>
        <source>divisor: %1 in the list, %2 on the device</source>
        <translation>Teiler: %1 in der Liste, %2 im Gerät</translation>
    </message>
    <message>
        <source>other details</source>
        <translation>weitere Angaben</translation>
    </message>
    <message>
        <source>Both the list and the device are empty.</source>
        <translation>Liste und Gerät sind beide leer.</translation>
    </message>
    <message>
        <source>%1 the same</source>
        <translation>%1 gleich</translation>
    </message>
    <message>
        <source>%1 different</source>
        <translation>%1 abweichend</translation>
    </message>
    <message>
        <source>%1 only in the list</source>
        <translation>%1 nur in der Liste</translation>
    </message>
    <message>
        <source>%1 only on the device</source>
        <translation>%1 nur im Gerät</translation>
    </message>
</context>
<context>
    <name>ComplexFile</name>
    <message>
        <source>The complex &quot;%1&quot; cannot be saved: its name is empty or contains a double quote.</source>
        <translation>Der Komplex „%1“ kann nicht gespeichert werden: Sein Name ist leer oder enthält ein doppeltes Anführungszeichen.</translation>
    </message>
    <message>
        <source>The complex &quot;%1&quot; cannot be saved: one of its values is empty or would not read back from the file.</source>
        <translation>Der Komplex „%1“ kann nicht gespeichert werden: Einer seiner Werte ist leer oder ließe sich aus der Datei nicht zurücklesen.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>It holds more than %1 complexes; a list takes at most %1 (a device holds %2).</source>
        <translation>Sie enthält mehr als %1 Komplexe; eine Liste fasst höchstens %1 (ein Gerät %2).</translation>
    </message>
    <message>
        <source>Complex %1 holds control characters: the file is not text.</source>
        <translation>Komplex %1 enthält Steuerzeichen: Die Datei ist kein Text.</translation>
    </message>
    <message>
        <source>Complex %1 has %2 fields; a complex has at least five: name, count, time, divisor and its programs.</source>
        <translation>Komplex %1 hat %2 Felder; ein Komplex hat mindestens fünf: Name, Anzahl, Zeit, Teiler und seine Programme.</translation>
    </message>
    <message>
        <source>Program %2 of complex %1 is not a program number and a pause.</source>
        <translation>Programm %2 von Komplex %1 ist keine Programmnummer mit Pause.</translation>
    </message>
    <message>
        <source>The pause &quot;%3&quot; of program %2 in complex %1 is not a whole number.</source>
        <translation>Die Pause „%3“ von Programm %2 in Komplex %1 ist keine ganze Zahl.</translation>
    </message>
    <message>
        <source>It holds no complex.</source>
        <translation>Sie enthält keinen Komplex.</translation>
    </message>
    <message>
        <source>It is not a file.</source>
        <translation>Das ist keine Datei.</translation>
    </message>
</context>
<context>
    <name>ComplexList</name>
    <message>
        <source>The list holds %1 complexes; %2 problems were found in %3 of them.</source>
        <translation>Die Liste enthält %1 Komplexe; in %3 davon wurden %2 Probleme gefunden.</translation>
    </message>
</context>
<context>
    <name>ComplexTiming</name>
    <message>
        <source>Complex &quot;%1&quot;: the time divisor &quot;%2&quot; is not a positive whole number; it counts as 1 and the complex will not be written to the device.</source>
        <translation>Komplex „%1“: Der Zeitteiler „%2“ ist keine positive ganze Zahl; er zählt als 1, und der Komplex wird nicht auf das Gerät geschrieben.</translation>
    </message>
    <message>
        <source>Complex &quot;%1&quot;, row %2: program %3 is not in the catalogue; it counts 0 seconds and will not be written to the device.</source>
        <translation>Komplex „%1“, Zeile %2: Das Programm %3 ist nicht im Katalog; es zählt 0 Sekunden und wird nicht auf das Gerät geschrieben.</translation>
    </message>
</context>
<context>
    <name>DatabaseRecovery</name>
    <message>
        <source>the damaged database could not be moved aside as %1: %2</source>
        <translation>die beschädigte Datenbank konnte nicht als %1 beiseitegelegt werden: %2</translation>
    </message>
    <message>
        <source>the shipped database %1 could not be copied: %2</source>
        <translation>die mitgelieferte Datenbank %1 konnte nicht kopiert werden: %2</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>the file holds no table</source>
        <translation>die Datei enthält keine Tabelle</translation>
    </message>
</context>
<context>
    <name>GatewayClient</name>
    <message>
        <source>The device holds no complexes. Your list was kept as it is.</source>
        <translation>Das Gerät enthält keine Komplexe. Ihre Liste bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>The device&apos;s memory does not read as a list of complexes: it may have been written by another program, or be damaged. Your list was kept as it is; writing a list to the device makes it readable again.</source>
        <translation>Der Speicher des Geräts lässt sich nicht als Liste von Komplexen lesen: Vielleicht hat ihn ein anderes Programm beschrieben, oder er ist beschädigt. Ihre Liste bleibt, wie sie ist; wenn Sie eine Liste auf das Gerät schreiben, wird er wieder lesbar.</translation>
    </message>
    <message>
        <source>The device answers too slowly, so the transfer was stopped. Check the device and its cable, then try again.</source>
        <translation>Das Gerät antwortet zu langsam, daher wurde die Übertragung abgebrochen. Prüfen Sie Gerät und Kabel und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The device was found but this user may not use it: install the device rule (see README)</source>
        <translation>Das Gerät wurde gefunden, aber dieser Benutzer darf es nicht verwenden: Installieren Sie die Geräteregel (siehe README)</translation>
    </message>
</context>
<context>
    <name>HelpDialogs</name>
    <message>
        <source>First device checklist</source>
        <translation>Checkliste für das erste Gerät</translation>
    </message>
    <message>
        <source>About Zorvane</source>
        <translation>Über Zorvane</translation>
    </message>
    <message>
        <source>&lt;p&gt;Compose frequency programs into complexes, keep lists of them and load them into a therapy device.&lt;/p&gt;&lt;p&gt;© 2026 Zorvane. Proprietary licence: use and distribution are governed by the licence agreement under which Zorvane was obtained.&lt;/p&gt;&lt;p&gt;Built with Qt %1, running on Qt %2.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Stellen Sie Frequenzprogramme zu Komplexen zusammen, führen Sie Listen davon und laden Sie sie in ein Therapiegerät.&lt;/p&gt;&lt;p&gt;© 2026 Zorvane. Proprietäre Lizenz: Nutzung und Weitergabe richten sich nach dem Lizenzvertrag, unter dem Zorvane bezogen wurde.&lt;/p&gt;&lt;p&gt;Erstellt mit Qt %1, läuft unter Qt %2.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ProblemReport</name>
    <message>
        <source>The gateway&apos;s earlier log</source>
        <translation>Das frühere Protokoll des Gateways</translation>
    </message>
    <message>
        <source>The gateway&apos;s log</source>
        <translation>Das Protokoll des Gateways</translation>
    </message>
    <message>
        <source>Versions of Zorvane, Qt and the system</source>
        <translation>Versionen von Zorvane, Qt und dem System</translation>
    </message>
    <message>
        <source>The operating system&apos;s release</source>
        <translation>Die Version des Betriebssystems</translation>
    </message>
    <message>
        <source>Versions of the catalogue&apos;s data</source>
        <translation>Versionen der Katalogdaten</translation>
    </message>
    <message>
        <source>The workspace&apos;s files: names, sizes and permissions</source>
        <translation>Die Dateien des Arbeitsordners: Namen, Größen und Rechte</translation>
    </message>
    <message>
        <source>The last entries of the device journal</source>
        <translation>Die letzten Einträge des Gerätejournals</translation>
    </message>
    <message>
        <source>The plugged-in device: USB ids and report descriptor</source>
        <translation>Das angeschlossene Gerät: USB-Kennungen und Report-Deskriptor</translation>
    </message>
    <message>
        <source>Whether the device&apos;s udev rule is installed</source>
        <translation>Ob die udev-Regel des Geräts installiert ist</translation>
    </message>
    <message>
        <source>The work in progress: the list, the composition, the names typed</source>
        <translation>Die laufende Arbeit: die Liste, die Zusammenstellung, die eingegebenen Namen</translation>
    </message>
    <message>
        <source>The list file %1</source>
        <translation>Die Listendatei %1</translation>
    </message>
    <message>
        <source>The report is too large for a .zip file.</source>
        <translation>Der Bericht ist zu groß für eine .zip-Datei.</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SessionTimeline</name>
    <message>
        <source>Session</source>
        <translation>Sitzung</translation>
    </message>
    <message>
        <source>Session: the timeline of the selected complex or of the whole list, to print or to save as PDF</source>
        <translation>Sitzung: Zeitleiste des gewählten Komplexes oder der ganzen Liste, zum Drucken oder Speichern als PDF</translation>
    </message>
    <message>
        <source>Whole list</source>
        <translation>Gesamte Liste</translation>
    </message>
    <message>
        <source>Print / PDF</source>
        <translation>Drucken / PDF</translation>
    </message>
    <message>
        <source>Save as PDF…</source>
        <translation>Als PDF speichern…</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Drucken…</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation>Gesamt: %1</translation>
    </message>
    <message>
        <source>Duration: %1</source>
        <translation>Dauer: %1</translation>
    </message>
    <message>
        <source>Start: %1</source>
        <translation>Beginn: %1</translation>
    </message>
    <message>
        <source>Date: %1</source>
        <translation>Datum: %1</translation>
    </message>
    <message>
        <source>Time divisor: %1</source>
        <translation>Zeitteiler: %1</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>not in the catalogue</source>
        <translation>nicht im Katalog</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Drucken fehlgeschlagen.</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>%1 is not a folder (%2)</source>
        <translation>%1 ist kein Ordner (%2)</translation>
    </message>
    <message>
        <source>the folder %1 does not exist (%2)</source>
        <translation>der Ordner %1 existiert nicht (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be written (%2)</source>
        <translation>%1 kann nicht beschrieben werden (%2)</translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation>das System nannte keinen Grund</translation>
    </message>
</context>
<context>
    <name>zorvane::AddStepDialog</name>
    <message>
        <source>The frequency must be a positive decimal number, for example 727.5.</source>
        <translation>Die Frequenz muss eine positive Dezimalzahl sein, zum Beispiel 727,5.</translation>
    </message>
    <message>
        <source>The duration must be a whole positive number.</source>
        <translation>Die Dauer muss eine positive ganze Zahl sein.</translation>
    </message>
</context>
<context>
    <name>zorvane::ComplexListEditor</name>
    <message>
        <source>The complex &quot;%1&quot; has more than 201 programs and cannot be edited.</source>
        <translation>Der Komplex „%1“ hat mehr als 201 Programme und kann nicht bearbeitet werden.</translation>
    </message>
    <message>
        <source>Adapted for the device: letters it cannot show were replaced.</source>
        <translation>Für das Gerät angepasst: Buchstaben, die es nicht anzeigen kann, wurden ersetzt.</translation>
    </message>
</context>
<context>
    <name>zorvane::CompositionEditor</name>
    <message>
        <source>The composition holds at most 201 programs; this one was not added.</source>
        <translation>Ein Komplex fasst höchstens 201 Programme; dieses wurde nicht hinzugefügt.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceComparisonWindow</name>
    <message>
        <source>Compare with device</source>
        <translation>Mit dem Gerät vergleichen</translation>
    </message>
    <message>
        <source>№ in the list</source>
        <translation>Nr. in der Liste</translation>
    </message>
    <message>
        <source>In the list</source>
        <translation>In der Liste</translation>
    </message>
    <message>
        <source>№ on the device</source>
        <translation>Nr. im Gerät</translation>
    </message>
    <message>
        <source>On the device</source>
        <translation>Im Gerät</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>What differs</source>
        <translation>Was abweicht</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceDialog</name>
    <message>
        <source>Nothing was changed on the device.</source>
        <translation>Auf dem Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The device was cleared and now holds no complex.</source>
        <translation>Das Gerät wurde geleert und enthält jetzt keinen Komplex.</translation>
    </message>
    <message>
        <source>The device holds all %1 complexes; not all of them were checked.</source>
        <translation>Das Gerät enthält alle %1 Komplexe; nicht alle wurden geprüft.</translation>
    </message>
    <message>
        <source>The device was cleared and holds the first %1 of the %2 complexes.</source>
        <translation>Das Gerät wurde geleert und enthält die ersten %1 der %2 Komplexe.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceJournal</name>
    <message>
        <source>3 months</source>
        <translation>3 Monate</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 Jahr</translation>
    </message>
    <message>
        <source>2 years</source>
        <translation>2 Jahre</translation>
    </message>
    <message>
        <source>5 years</source>
        <translation>5 Jahre</translation>
    </message>
    <message>
        <source>Forever</source>
        <translation>Immer</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Vergleich</translation>
    </message>
    <message>
        <source>(unsaved)</source>
        <translation>(nicht gespeichert)</translation>
    </message>
    <message>
        <source>not applicable</source>
        <translation>entfällt</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>bestanden</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>nicht bestanden</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Vorgang</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Complexes</source>
        <translation>Komplexe</translation>
    </message>
    <message>
        <source>Complex names</source>
        <translation>Namen der Komplexe</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Gesamtzeit</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Read-back check</source>
        <translation>Prüfung durch Zurücklesen</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceJournalWindow</name>
    <message>
        <source>Device journal</source>
        <translation>Gerätejournal</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>Text in any column</source>
        <translation>Text in einer beliebigen Spalte</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Device operations</source>
        <translation>Vorgänge mit dem Gerät</translation>
    </message>
    <message>
        <source>&amp;Keep entries for:</source>
        <translation>Einträge &amp;behalten:</translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation>CSV &amp;exportieren…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Reply code: %1</source>
        <translation>Antwortcode: %1</translation>
    </message>
    <message>
        <source>The device journal cannot be read: %1</source>
        <translation>Das Gerätejournal kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The device journal&apos;s older entries could not be removed: %1</source>
        <translation>Die älteren Einträge des Gerätejournals konnten nicht entfernt werden: %1</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>The journal could not be exported to %1: %2</source>
        <translation>Das Journal konnte nicht nach %1 exportiert werden: %2</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceListTransfer</name>
    <message>
        <source>%1/%2 KB · %3/%4</source>
        <translation>%1/%2 KB · %3/%4</translation>
    </message>
    <message>
        <source>Device memory: %1 of %2 bytes, %3 of %4 complexes</source>
        <translation>Gerätespeicher: %1 von %2 Byte, %3 von %4 Komplexen</translation>
    </message>
    <message>
        <source>Complexes to write: %1 (%2 KB of %3 KB)</source>
        <translation>Zu schreibende Komplexe: %1 (%2 KB von %3 KB)</translation>
    </message>
    <message>
        <source>The list does not fit into the device: remove some complexes.</source>
        <translation>Die Liste passt nicht auf das Gerät: Entfernen Sie einige Komplexe.</translation>
    </message>
    <message>
        <source>Write the list to the device</source>
        <translation>Liste auf das Gerät schreiben</translation>
    </message>
    <message>
        <source>Read the list from the device</source>
        <translation>Liste vom Gerät lesen</translation>
    </message>
    <message>
        <source>The complexes in the device replace those in the list (%1).</source>
        <translation>Die Komplexe des Geräts ersetzen die der Liste (%1).</translation>
    </message>
    <message>
        <source>The complexes in the device fill the list.</source>
        <translation>Die Komplexe des Geräts füllen die Liste.</translation>
    </message>
    <message>
        <source>These complexes are not written to the device: %1</source>
        <translation>Diese Komplexe werden nicht auf das Gerät geschrieben: %1</translation>
    </message>
    <message>
        <source>The device holds at most %1 complexes; the list has %2. Remove some and write again.</source>
        <translation>Das Gerät fasst höchstens %1 Komplexe; die Liste hat %2. Entfernen Sie einige und schreiben Sie erneut.</translation>
    </message>
    <message>
        <source>The list needs %1 bytes; the device holds %2. Remove some complexes and write again.</source>
        <translation>Die Liste braucht %1 Byte; das Gerät fasst %2. Entfernen Sie einige Komplexe und schreiben Sie erneut.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceReadDialog</name>
    <message>
        <source>The list was not changed.</source>
        <translation>Die Liste wurde nicht geändert.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceWriteDialog</name>
    <message>
        <source>The device holds the whole list (%1 complexes), written and checked.</source>
        <translation>Das Gerät enthält die ganze Liste (%1 Komplexe), geschrieben und geprüft.</translation>
    </message>
    <message>
        <source>The device may now hold only part of the list: write the list again.</source>
        <translation>Das Gerät enthält jetzt möglicherweise nur einen Teil der Liste: Schreiben Sie die Liste erneut.</translation>
    </message>
</context>
<context>
    <name>zorvane::EditHistory</name>
    <message>
        <source>Open a list</source>
        <translation>Liste öffnen</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Neue Liste</translation>
    </message>
    <message>
        <source>Add the complex</source>
        <translation>Komplex hinzufügen</translation>
    </message>
    <message>
        <source>Delete the complex</source>
        <translation>Komplex löschen</translation>
    </message>
    <message>
        <source>Edit the complex</source>
        <translation>Komplex bearbeiten</translation>
    </message>
    <message>
        <source>Divide the time</source>
        <translation>Zeit teilen</translation>
    </message>
    <message>
        <source>Move the complex</source>
        <translation>Komplex verschieben</translation>
    </message>
    <message>
        <source>Read from the device</source>
        <translation>Aus dem Gerät lesen</translation>
    </message>
    <message>
        <source>Add the program</source>
        <translation>Programm hinzufügen</translation>
    </message>
    <message>
        <source>Remove the program</source>
        <translation>Programm entfernen</translation>
    </message>
    <message>
        <source>Move the program</source>
        <translation>Programm verschieben</translation>
    </message>
    <message>
        <source>Choose the pause</source>
        <translation>Pause wählen</translation>
    </message>
</context>
<context>
    <name>zorvane::ListFiles</name>
    <message>
        <source>complexes (*.csv)</source>
        <translation>Komplexe (*.csv)</translation>
    </message>
    <message>
        <source>Reading %1 …</source>
        <translation>%1 wird gelesen …</translation>
    </message>
    <message>
        <source>%1 is not a list of complexes. %2
The list stays as it was.</source>
        <translation>%1 ist keine Liste von Komplexen. %2
Die Liste bleibt, wie sie war.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2
The list stays as it was.</source>
        <translation>%1 konnte nicht gelesen werden: %2
Die Liste bleibt, wie sie war.</translation>
    </message>
</context>
<context>
    <name>zorvane::MainWindow</name>
    <message>
        <source>Could not create the folder %1: %2.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>The folder %1 belongs to another user. Zorvane keeps its data only in a folder of its own user.</source>
        <translation>Der Ordner %1 gehört einem anderen Benutzer. Zorvane legt seine Daten nur in einem Ordner des eigenen Benutzers ab.</translation>
    </message>
    <message>
        <source>Could not copy the catalogue database %1 to %2: %3</source>
        <translation>Die Katalogdatenbank %1 konnte nicht nach %2 kopiert werden: %3</translation>
    </message>
    <message>
        <source>The catalogue database %1 cannot be opened: %2</source>
        <translation>Die Katalogdatenbank %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Updating the catalogue from %1 …</source>
        <translation>Der Katalog wird von %1 aktualisiert …</translation>
    </message>
    <message>
        <source>The catalogue database was damaged (%1). It was set aside as &quot;%2&quot; and replaced by the catalogue that came with the program; %3 of your own programs were copied over.</source>
        <translation>Die Katalogdatenbank war beschädigt (%1). Sie wurde als „%2“ beiseitegelegt und durch den mitgelieferten Katalog ersetzt; %3 Ihrer eigenen Programme wurden übernommen.</translation>
    </message>
    <message>
        <source>The work of the last session could not be restored; its file was set aside: %1</source>
        <translation>Die Arbeit der letzten Sitzung konnte nicht wiederhergestellt werden; ihre Datei wurde beiseitegelegt: %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Your work in progress could not be kept in the workspace: %1</source>
        <translation>Die laufende Arbeit konnte nicht im Arbeitsordner gesichert werden: %1</translation>
    </message>
    <message>
        <source>The language choice could not be saved: %1</source>
        <translation>Die Sprachauswahl konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source> — demo device</source>
        <translation> — Demogerät</translation>
    </message>
    <message>
        <source>Open a list</source>
        <translation>Liste öffnen</translation>
    </message>
    <message>
        <source>Save the list</source>
        <translation>Liste speichern</translation>
    </message>
    <message>
        <source>Add the selected program to the complex</source>
        <translation>Gewähltes Programm zum Komplex hinzufügen</translation>
    </message>
    <message>
        <source>Move the program up</source>
        <translation>Programm nach oben verschieben</translation>
    </message>
    <message>
        <source>Move the program down</source>
        <translation>Programm nach unten verschieben</translation>
    </message>
    <message>
        <source>Remove the program from the complex</source>
        <translation>Programm aus dem Komplex entfernen</translation>
    </message>
    <message>
        <source>Add the complex to the list</source>
        <translation>Komplex zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Edit the selected complex</source>
        <translation>Gewählten Komplex bearbeiten</translation>
    </message>
    <message>
        <source>Delete the selected complex</source>
        <translation>Gewählten Komplex löschen</translation>
    </message>
    <message>
        <source>Save as your own program</source>
        <translation>Als eigenes Programm speichern</translation>
    </message>
    <message>
        <source>Move the frequency up</source>
        <translation>Frequenz nach oben verschieben</translation>
    </message>
    <message>
        <source>Move the frequency down</source>
        <translation>Frequenz nach unten verschieben</translation>
    </message>
    <message>
        <source>Add a frequency</source>
        <translation>Frequenz hinzufügen</translation>
    </message>
    <message>
        <source>Delete the frequency</source>
        <translation>Frequenz löschen</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New list</source>
        <translation>&amp;Neue Liste</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Open &amp;recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>Session &amp;view…</source>
        <translation>Sitzungs&amp;ansicht…</translation>
    </message>
    <message>
        <source>&amp;Print / PDF…</source>
        <translation>&amp;Drucken / PDF…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Device</source>
        <translation>&amp;Gerät</translation>
    </message>
    <message>
        <source>&amp;Write list to device</source>
        <translation>Liste ins Gerät &amp;schreiben</translation>
    </message>
    <message>
        <source>&amp;Read list from device</source>
        <translation>Liste aus dem Gerät &amp;lesen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;First device checklist</source>
        <translation>Checkliste für das &amp;erste Gerät</translation>
    </message>
    <message>
        <source>&amp;About Zorvane</source>
        <translation>Ü&amp;ber Zorvane</translation>
    </message>
    <message>
        <source>Programs</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>List of complexes</source>
        <translation>Liste der Komplexe</translation>
    </message>
    <message>
        <source>Frequencies of your own program</source>
        <translation>Frequenzen Ihres eigenen Programms</translation>
    </message>
    <message>
        <source>Save a &amp;problem report…</source>
        <translation>&amp;Problembericht speichern…</translation>
    </message>
    <message>
        <source>Compare with device</source>
        <translation>Mit dem Gerät vergleichen</translation>
    </message>
    <message>
        <source>&amp;Compare with device</source>
        <translation>Mit dem Gerät &amp;vergleichen</translation>
    </message>
    <message>
        <source>The device journal %1 cannot be written, so this and further device operations are not recorded: %2</source>
        <translation>Das Gerätejournal %1 kann nicht geschrieben werden, daher werden dieser und weitere Vorgänge mit dem Gerät nicht aufgezeichnet: %2</translation>
    </message>
    <message>
        <source>The device journal was damaged (%1). It was set aside as &quot;%2&quot; and a new one begun.</source>
        <translation>Das Gerätejournal war beschädigt (%1). Es wurde als „%2“ beiseitegelegt und ein neues begonnen.</translation>
    </message>
    <message>
        <source>Device &amp;journal</source>
        <translation>Geräte&amp;journal</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::ProblemReportDialog</name>
    <message>
        <source>Save a problem report</source>
        <translation>Problembericht speichern</translation>
    </message>
    <message>
        <source>The report helps us find what went wrong. It holds these files; attach it to your message.</source>
        <translation>Der Bericht hilft uns zu finden, was schiefgegangen ist. Er enthält diese Dateien; hängen Sie ihn an Ihre Nachricht an.</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Include my lists (complex names and the list file)</source>
        <translation>Meine Listen einschließen (Komplexnamen und die Listendatei)</translation>
    </message>
    <message>
        <source>Before compression: %1</source>
        <translation>Vor der Komprimierung: %1</translation>
    </message>
    <message>
        <source>zip archives (*.zip)</source>
        <translation>ZIP-Archive (*.zip)</translation>
    </message>
    <message>
        <source>The problem report was saved as %1.</source>
        <translation>Der Problembericht wurde als %1 gespeichert.</translation>
    </message>
    <message>
        <source>The problem report could not be saved as %1: %2</source>
        <translation>Der Problembericht konnte nicht als %1 gespeichert werden: %2</translation>
    </message>
</context>
</TS>
