<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en_US">
<context>
    <name>AutosaveStore</name>
    <message>
        <source>The work of the last session held %1 complexes; a list takes at most %2, so only the first %2 came back and the other %3 were left out. The whole of it was set aside as %4.</source>
        <translation>Le travail de la dernière session comptait %1 complexes ; une liste en contient au plus %2 : seuls les %2 premiers ont été repris, les %3 autres ont été laissés de côté. L&apos;ensemble a été mis de côté sous %4.</translation>
    </message>
    <message>
        <source>The work of the last session held %1 complexes; a list takes at most %2, so only the first %2 came back and the other %3 were left out. %4 could not be set aside and will be replaced.</source>
        <translation>Le travail de la dernière session comptait %1 complexes ; une liste en contient au plus %2 : seuls les %2 premiers ont été repris, les %3 autres ont été laissés de côté. %4 n&apos;a pas pu être mis de côté et sera remplacé.</translation>
    </message>
</context>
<context>
    <name>BoundedMessage</name>
    <message>
        <source>… and %1 more; the details list them all.</source>
        <translation>… et %1 de plus ; le détail les donne tous.</translation>
    </message>
</context>
<context>
    <name>CatalogueLoad</name>
    <message>
        <source>The catalogue %1 holds no language: its table &quot;languages&quot; is empty.</source>
        <translation>Le catalogue %1 ne contient aucune langue : sa table « languages » est vide.</translation>
    </message>
    <message>
        <source>The chosen language is not in the catalogue %1.</source>
        <translation>La langue choisie ne figure pas dans le catalogue %1.</translation>
    </message>
</context>
<context>
    <name>CatalogueSync</name>
    <message>
        <source>The catalogue cannot be updated: the workspace &quot;%1&quot; cannot be written (%2). The program goes on with the catalogue it has.</source>
        <translation>Le catalogue ne peut pas être mis à jour : impossible d&apos;écrire dans le dossier de travail « %1 » (%2). Le programme continue avec le catalogue dont il dispose.</translation>
    </message>
    <message>
        <source>The update of &quot;%1&quot; was broken off (%2). The local catalogue keeps its previous content.</source>
        <translation>La mise à jour de « %1 » a été interrompue (%2). Le catalogue local garde son contenu précédent.</translation>
    </message>
    <message>
        <source>%1 entries of &quot;%2&quot; could not be stored in the local catalogue; the other entries were stored.</source>
        <translation>%1 entrées de « %2 » n&apos;ont pas pu être enregistrées dans le catalogue local ; les autres l&apos;ont été.</translation>
    </message>
    <message>
        <source>The catalogue service sent %1 programs for the library of your own programs; they were ignored.</source>
        <translation>Le service du catalogue a envoyé %1 programmes pour la bibliothèque de vos propres programmes ; ils ont été ignorés.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>option inconnue « %1 »</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument inattendu « %1 »</translation>
    </message>
    <message>
        <source>Use a built-in demo device instead of a real one; it keeps what is written to it between runs.</source>
        <translation>Utiliser un appareil de démonstration intégré au lieu d&apos;un vrai ; il garde ce qui y est écrit d&apos;un lancement à l&apos;autre.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Afficher la version et quitter.</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Utilisation : %1 [options]</translation>
    </message>
    <message>
        <source>Zorvane %1: compose frequency programs from a multilingual catalogue into complexes and load them into the therapy device.</source>
        <translation>Zorvane %1 : composer des complexes de programmes de fréquences issus d&apos;un catalogue multilingue et les charger dans l&apos;appareil de thérapie.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Options :</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for the options.</source>
        <translation>Voir « %1 --help » pour les options.</translation>
    </message>
</context>
<context>
    <name>ComparisonWords</name>
    <message>
        <source>Same</source>
        <translation>Identique</translation>
    </message>
    <message>
        <source>Different</source>
        <translation>Différent</translation>
    </message>
    <message>
        <source>Only in the list</source>
        <translation>Seulement dans la liste</translation>
    </message>
    <message>
        <source>Only on the device</source>
        <translation>Seulement dans l’appareil</translation>
    </message>
    <message>
        <source>cannot be written to the device</source>
        <translation>ne peut pas être écrit dans l’appareil</translation>
    </message>
    <message>
        <source>the device&apos;s record is not a complex</source>
        <translation>l’enregistrement de l’appareil n’est pas un complexe</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nom</translation>
    </message>
    <message>
        <source>programs: %1 in the list, %2 on the device</source>
        <translation>programmes : %1 dans la liste, %2 dans l’appareil</translation>
    </message>
    <message>
        <source>programs: %1 of %2 differ (%3)</source>
        <translation>programmes : %1 sur %2 diffèrent (%3)</translation>
    </message>
    <message>
        <source>pause (%1)</source>
        <translation>pause (%1)</translation>
    </message>
    <message>
        <source>pauses (%1)</source>
        <translation>pauses (%1)</translation>
    </message>
    <message>
        <source>divisor: %1 in the list, %2 on the device</source>
        <translation>diviseur : %1 dans la liste, %2 dans l’appareil</translation>
    </message>
    <message>
        <source>other details</source>
        <translation>autres détails</translation>
    </message>
    <message>
        <source>Both the list and the device are empty.</source>
        <translation>La liste et l’appareil sont vides tous les deux.</translation>
    </message>
    <message>
        <source>%1 the same</source>
        <translation>%1 identiques</translation>
    </message>
    <message>
        <source>%1 different</source>
        <translation>%1 différents</translation>
    </message>
    <message>
        <source>%1 only in the list</source>
        <translation>%1 seulement dans la liste</translation>
    </message>
    <message>
        <source>%1 only on the device</source>
        <translation>%1 seulement dans l’appareil</translation>
    </message>
</context>
<context>
    <name>ComplexFile</name>
    <message>
        <source>The complex &quot;%1&quot; cannot be saved: its name is empty or contains a double quote.</source>
        <translation>Le complexe « %1 » ne peut pas être enregistré : son nom est vide ou contient un guillemet double.</translation>
    </message>
    <message>
        <source>The complex &quot;%1&quot; cannot be saved: one of its values is empty or would not read back from the file.</source>
        <translation>Le complexe « %1 » ne peut pas être enregistré : l&apos;une de ses valeurs est vide ou ne se relirait pas depuis le fichier.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Le fichier est vide.</translation>
    </message>
    <message>
        <source>It holds more than %1 complexes; a list takes at most %1 (a device holds %2).</source>
        <translation>Il contient plus de %1 complexes ; une liste en contient au plus %1 (un appareil %2).</translation>
    </message>
    <message>
        <source>Complex %1 holds control characters: the file is not text.</source>
        <translation>Le complexe %1 contient des caractères de contrôle : le fichier n&apos;est pas du texte.</translation>
    </message>
    <message>
        <source>Complex %1 has %2 fields; a complex has at least five: name, count, time, divisor and its programs.</source>
        <translation>Le complexe %1 a %2 champs ; un complexe en a au moins cinq : nom, nombre, durée, diviseur et ses programmes.</translation>
    </message>
    <message>
        <source>Program %2 of complex %1 is not a program number and a pause.</source>
        <translation>Le programme %2 du complexe %1 n&apos;est pas un numéro de programme suivi d&apos;une pause.</translation>
    </message>
    <message>
        <source>The pause &quot;%3&quot; of program %2 in complex %1 is not a whole number.</source>
        <translation>La pause « %3 » du programme %2 du complexe %1 n&apos;est pas un nombre entier.</translation>
    </message>
    <message>
        <source>It holds no complex.</source>
        <translation>Il ne contient aucun complexe.</translation>
    </message>
    <message>
        <source>It is not a file.</source>
        <translation>Ce n&apos;est pas un fichier.</translation>
    </message>
</context>
<context>
    <name>ComplexList</name>
    <message>
        <source>The list holds %1 complexes; %2 problems were found in %3 of them.</source>
        <translation>La liste compte %1 complexes ; %2 problèmes ont été trouvés dans %3 d&apos;entre eux.</translation>
    </message>
</context>
<context>
    <name>ComplexTiming</name>
    <message>
        <source>Complex &quot;%1&quot;: the time divisor &quot;%2&quot; is not a positive whole number; it counts as 1 and the complex will not be written to the device.</source>
        <translation>Complexe « %1 » : le diviseur de temps « %2 » n&apos;est pas un entier positif ; il compte pour 1 et le complexe ne sera pas écrit dans l&apos;appareil.</translation>
    </message>
    <message>
        <source>Complex &quot;%1&quot;, row %2: program %3 is not in the catalogue; it counts 0 seconds and will not be written to the device.</source>
        <translation>Complexe « %1 », ligne %2 : le programme %3 ne figure pas dans le catalogue ; il compte 0 seconde et ne sera pas écrit dans l&apos;appareil.</translation>
    </message>
</context>
<context>
    <name>DatabaseRecovery</name>
    <message>
        <source>the damaged database could not be moved aside as %1: %2</source>
        <translation>la base de données endommagée n&apos;a pas pu être mise de côté sous %1 : %2</translation>
    </message>
    <message>
        <source>the shipped database %1 could not be copied: %2</source>
        <translation>la base de données livrée %1 n&apos;a pas pu être copiée : %2</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>le fichier est vide</translation>
    </message>
    <message>
        <source>the file holds no table</source>
        <translation>le fichier ne contient aucune table</translation>
    </message>
</context>
<context>
    <name>GatewayClient</name>
    <message>
        <source>The device holds no complexes. Your list was kept as it is.</source>
        <translation>L&apos;appareil ne contient aucun complexe. Votre liste a été conservée telle quelle.</translation>
    </message>
    <message>
        <source>The device&apos;s memory does not read as a list of complexes: it may have been written by another program, or be damaged. Your list was kept as it is; writing a list to the device makes it readable again.</source>
        <translation>La mémoire de l&apos;appareil ne se lit pas comme une liste de complexes : elle a peut-être été écrite par un autre programme, ou elle est endommagée. Votre liste a été conservée telle quelle ; écrire une liste dans l&apos;appareil la rend de nouveau lisible.</translation>
    </message>
    <message>
        <source>The device answers too slowly, so the transfer was stopped. Check the device and its cable, then try again.</source>
        <translation>L&apos;appareil répond trop lentement : le transfert a été arrêté. Vérifiez l&apos;appareil et son câble, puis réessayez.</translation>
    </message>
    <message>
        <source>The device was found but this user may not use it: install the device rule (see README)</source>
        <translation>L&apos;appareil a été trouvé, mais cet utilisateur n&apos;a pas le droit de l&apos;utiliser : installez la règle de l&apos;appareil (voir README)</translation>
    </message>
</context>
<context>
    <name>HelpDialogs</name>
    <message>
        <source>First device checklist</source>
        <translation>Liste de contrôle du premier appareil</translation>
    </message>
    <message>
        <source>About Zorvane</source>
        <translation>À propos de Zorvane</translation>
    </message>
    <message>
        <source>&lt;p&gt;Compose frequency programs into complexes, keep lists of them and load them into a therapy device.&lt;/p&gt;&lt;p&gt;© 2026 Zorvane. Proprietary licence: use and distribution are governed by the licence agreement under which Zorvane was obtained.&lt;/p&gt;&lt;p&gt;Built with Qt %1, running on Qt %2.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Composez des programmes de fréquences en complexes, gardez-en des listes et chargez-les dans un appareil de thérapie.&lt;/p&gt;&lt;p&gt;© 2026 Zorvane. Licence propriétaire : l’utilisation et la distribution sont régies par le contrat de licence sous lequel Zorvane a été obtenu.&lt;/p&gt;&lt;p&gt;Compilé avec Qt %1, fonctionne avec Qt %2.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ProblemReport</name>
    <message>
        <source>The gateway&apos;s earlier log</source>
        <translation>Le journal précédent de la passerelle</translation>
    </message>
    <message>
        <source>The gateway&apos;s log</source>
        <translation>Le journal de la passerelle</translation>
    </message>
    <message>
        <source>Versions of Zorvane, Qt and the system</source>
        <translation>Versions de Zorvane, de Qt et du système</translation>
    </message>
    <message>
        <source>The operating system&apos;s release</source>
        <translation>La version du système d’exploitation</translation>
    </message>
    <message>
        <source>Versions of the catalogue&apos;s data</source>
        <translation>Versions des données du catalogue</translation>
    </message>
    <message>
        <source>The workspace&apos;s files: names, sizes and permissions</source>
        <translation>Les fichiers du dossier de travail : noms, tailles et droits</translation>
    </message>
    <message>
        <source>The last entries of the device journal</source>
        <translation>Les dernières entrées du journal de l’appareil</translation>
    </message>
    <message>
        <source>The plugged-in device: USB ids and report descriptor</source>
        <translation>L’appareil branché : identifiants USB et descripteur de rapports</translation>
    </message>
    <message>
        <source>Whether the device&apos;s udev rule is installed</source>
        <translation>Si la règle udev de l’appareil est installée</translation>
    </message>
    <message>
        <source>The work in progress: the list, the composition, the names typed</source>
        <translation>Le travail en cours : la liste, la composition, les noms saisis</translation>
    </message>
    <message>
        <source>The list file %1</source>
        <translation>Le fichier de liste %1</translation>
    </message>
    <message>
        <source>The report is too large for a .zip file.</source>
        <translation>Le rapport est trop gros pour un fichier .zip.</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SessionTimeline</name>
    <message>
        <source>Session</source>
        <translation>Séance</translation>
    </message>
    <message>
        <source>Session: the timeline of the selected complex or of the whole list, to print or to save as PDF</source>
        <translation>Séance : le déroulement du complexe choisi ou de toute la liste, à imprimer ou à enregistrer en PDF</translation>
    </message>
    <message>
        <source>Whole list</source>
        <translation>Toute la liste</translation>
    </message>
    <message>
        <source>Print / PDF</source>
        <translation>Imprimer / PDF</translation>
    </message>
    <message>
        <source>Save as PDF…</source>
        <translation>Enregistrer en PDF…</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Imprimer…</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation>Total : %1</translation>
    </message>
    <message>
        <source>Duration: %1</source>
        <translation>Durée : %1</translation>
    </message>
    <message>
        <source>Start: %1</source>
        <translation>Début : %1</translation>
    </message>
    <message>
        <source>Date: %1</source>
        <translation>Date : %1</translation>
    </message>
    <message>
        <source>Time divisor: %1</source>
        <translation>Diviseur de temps : %1</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>The file %1 could not be written.</source>
        <translation>Le fichier %1 n&apos;a pas pu être écrit.</translation>
    </message>
    <message>
        <source>not in the catalogue</source>
        <translation>absent du catalogue</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>L&apos;impression a échoué.</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>%1 is not a folder (%2)</source>
        <translation>%1 n&apos;est pas un dossier (%2)</translation>
    </message>
    <message>
        <source>the folder %1 does not exist (%2)</source>
        <translation>le dossier %1 n&apos;existe pas (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be written (%2)</source>
        <translation>impossible d&apos;écrire dans %1 (%2)</translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation>le système n&apos;a donné aucune raison</translation>
    </message>
</context>
<context>
    <name>zorvane::AddStepDialog</name>
    <message>
        <source>The frequency must be a positive decimal number, for example 727.5.</source>
        <translation>La fréquence doit être un nombre décimal positif, par exemple 727,5.</translation>
    </message>
    <message>
        <source>The duration must be a whole positive number.</source>
        <translation>La durée doit être un nombre entier positif.</translation>
    </message>
</context>
<context>
    <name>zorvane::ComplexListEditor</name>
    <message>
        <source>The complex &quot;%1&quot; has more than 201 programs and cannot be edited.</source>
        <translation>Le complexe « %1 » compte plus de 201 programmes et ne peut pas être modifié.</translation>
    </message>
    <message>
        <source>Adapted for the device: letters it cannot show were replaced.</source>
        <translation>Adapté à l&apos;appareil : les lettres qu&apos;il ne peut pas afficher ont été remplacées.</translation>
    </message>
</context>
<context>
    <name>zorvane::CompositionEditor</name>
    <message>
        <source>The composition holds at most 201 programs; this one was not added.</source>
        <translation>La composition compte au plus 201 programmes ; celui-ci n&apos;a pas été ajouté.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceComparisonWindow</name>
    <message>
        <source>Compare with device</source>
        <translation>Comparer avec l’appareil</translation>
    </message>
    <message>
        <source>№ in the list</source>
        <translation>N° dans la liste</translation>
    </message>
    <message>
        <source>In the list</source>
        <translation>Dans la liste</translation>
    </message>
    <message>
        <source>№ on the device</source>
        <translation>N° dans l’appareil</translation>
    </message>
    <message>
        <source>On the device</source>
        <translation>Dans l’appareil</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>What differs</source>
        <translation>Ce qui diffère</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceDialog</name>
    <message>
        <source>Nothing was changed on the device.</source>
        <translation>Rien n&apos;a été modifié dans l&apos;appareil.</translation>
    </message>
    <message>
        <source>The device was cleared and now holds no complex.</source>
        <translation>L&apos;appareil a été vidé et ne contient plus aucun complexe.</translation>
    </message>
    <message>
        <source>The device holds all %1 complexes; not all of them were checked.</source>
        <translation>L&apos;appareil contient les %1 complexes ; ils n&apos;ont pas tous été vérifiés.</translation>
    </message>
    <message>
        <source>The device was cleared and holds the first %1 of the %2 complexes.</source>
        <translation>L&apos;appareil a été vidé et contient les %1 premiers des %2 complexes.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceJournal</name>
    <message>
        <source>3 months</source>
        <translation>3 mois</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 an</translation>
    </message>
    <message>
        <source>2 years</source>
        <translation>2 ans</translation>
    </message>
    <message>
        <source>5 years</source>
        <translation>5 ans</translation>
    </message>
    <message>
        <source>Forever</source>
        <translation>Toujours</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Écriture</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Comparaison</translation>
    </message>
    <message>
        <source>(unsaved)</source>
        <translation>(non enregistrée)</translation>
    </message>
    <message>
        <source>not applicable</source>
        <translation>sans objet</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>réussie</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>échouée</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Opération</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Complexes</source>
        <translation>Complexes</translation>
    </message>
    <message>
        <source>Complex names</source>
        <translation>Noms des complexes</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Durée totale</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Réponse</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Read-back check</source>
        <translation>Vérification par relecture</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceJournalWindow</name>
    <message>
        <source>Device journal</source>
        <translation>Journal de l’appareil</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filtre :</translation>
    </message>
    <message>
        <source>Text in any column</source>
        <translation>Texte dans n’importe quelle colonne</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>to</source>
        <translation>au</translation>
    </message>
    <message>
        <source>Device operations</source>
        <translation>Opérations avec l’appareil</translation>
    </message>
    <message>
        <source>&amp;Keep entries for:</source>
        <translation>&amp;Conserver les entrées :</translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation>&amp;Exporter en CSV…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Reply code: %1</source>
        <translation>Code de réponse : %1</translation>
    </message>
    <message>
        <source>The device journal cannot be read: %1</source>
        <translation>Le journal de l’appareil ne peut pas être lu : %1</translation>
    </message>
    <message>
        <source>The device journal&apos;s older entries could not be removed: %1</source>
        <translation>Les entrées anciennes du journal de l’appareil n’ont pas pu être supprimées : %1</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>The journal could not be exported to %1: %2</source>
        <translation>Le journal n’a pas pu être exporté vers %1 : %2</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceListTransfer</name>
    <message>
        <source>%1/%2 KB · %3/%4</source>
        <translation>%1/%2 Ko · %3/%4</translation>
    </message>
    <message>
        <source>Device memory: %1 of %2 bytes, %3 of %4 complexes</source>
        <translation>Mémoire de l&apos;appareil : %1 octets sur %2, %3 complexes sur %4</translation>
    </message>
    <message>
        <source>Complexes to write: %1 (%2 KB of %3 KB)</source>
        <translation>Complexes à écrire : %1 (%2 Ko sur %3 Ko)</translation>
    </message>
    <message>
        <source>The list does not fit into the device: remove some complexes.</source>
        <translation>La liste ne tient pas dans l&apos;appareil : retirez quelques complexes.</translation>
    </message>
    <message>
        <source>Write the list to the device</source>
        <translation>Écrire la liste dans l&apos;appareil</translation>
    </message>
    <message>
        <source>Read the list from the device</source>
        <translation>Lire la liste depuis l&apos;appareil</translation>
    </message>
    <message>
        <source>The complexes in the device replace those in the list (%1).</source>
        <translation>Les complexes de l&apos;appareil remplacent ceux de la liste (%1).</translation>
    </message>
    <message>
        <source>The complexes in the device fill the list.</source>
        <translation>Les complexes de l&apos;appareil remplissent la liste.</translation>
    </message>
    <message>
        <source>These complexes are not written to the device: %1</source>
        <translation>Ces complexes ne sont pas écrits dans l&apos;appareil : %1</translation>
    </message>
    <message>
        <source>The device holds at most %1 complexes; the list has %2. Remove some and write again.</source>
        <translation>L&apos;appareil contient au plus %1 complexes ; la liste en a %2. Retirez-en quelques-uns et écrivez de nouveau.</translation>
    </message>
    <message>
        <source>The list needs %1 bytes; the device holds %2. Remove some complexes and write again.</source>
        <translation>La liste occupe %1 octets ; l&apos;appareil en contient %2. Retirez quelques complexes et écrivez de nouveau.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceReadDialog</name>
    <message>
        <source>The list was not changed.</source>
        <translation>La liste n&apos;a pas été modifiée.</translation>
    </message>
</context>
<context>
    <name>zorvane::DeviceWriteDialog</name>
    <message>
        <source>The device holds the whole list (%1 complexes), written and checked.</source>
        <translation>L&apos;appareil contient toute la liste (%1 complexes), écrite et vérifiée.</translation>
    </message>
    <message>
        <source>The device may now hold only part of the list: write the list again.</source>
        <translation>L&apos;appareil ne contient peut-être plus qu&apos;une partie de la liste : écrivez la liste de nouveau.</translation>
    </message>
</context>
<context>
    <name>zorvane::EditHistory</name>
    <message>
        <source>Open a list</source>
        <translation>Ouvrir une liste</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Nouvelle liste</translation>
    </message>
    <message>
        <source>Add the complex</source>
        <translation>Ajouter le complexe</translation>
    </message>
    <message>
        <source>Delete the complex</source>
        <translation>Supprimer le complexe</translation>
    </message>
    <message>
        <source>Edit the complex</source>
        <translation>Modifier le complexe</translation>
    </message>
    <message>
        <source>Divide the time</source>
        <translation>Diviser le temps</translation>
    </message>
    <message>
        <source>Move the complex</source>
        <translation>Déplacer le complexe</translation>
    </message>
    <message>
        <source>Read from the device</source>
        <translation>Lire depuis l’appareil</translation>
    </message>
    <message>
        <source>Add the program</source>
        <translation>Ajouter le programme</translation>
    </message>
    <message>
        <source>Remove the program</source>
        <translation>Retirer le programme</translation>
    </message>
    <message>
        <source>Move the program</source>
        <translation>Déplacer le programme</translation>
    </message>
    <message>
        <source>Choose the pause</source>
        <translation>Choisir la pause</translation>
    </message>
</context>
<context>
    <name>zorvane::ListFiles</name>
    <message>
        <source>complexes (*.csv)</source>
        <translation>complexes (*.csv)</translation>
    </message>
    <message>
        <source>Reading %1 …</source>
        <translation>Lecture de %1 …</translation>
    </message>
    <message>
        <source>%1 is not a list of complexes. %2
The list stays as it was.</source>
        <translation>%1 n&apos;est pas une liste de complexes. %2
La liste reste telle qu&apos;elle était.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2
The list stays as it was.</source>
        <translation>%1 n&apos;a pas pu être lu : %2
La liste reste telle qu&apos;elle était.</translation>
    </message>
</context>
<context>
    <name>zorvane::MainWindow</name>
    <message>
        <source>Could not create the folder %1: %2.</source>
        <translation>Impossible de créer le dossier %1 : %2.</translation>
    </message>
    <message>
        <source>The folder %1 belongs to another user. Zorvane keeps its data only in a folder of its own user.</source>
        <translation>Le dossier %1 appartient à un autre utilisateur. Zorvane ne garde ses données que dans un dossier de son propre utilisateur.</translation>
    </message>
    <message>
        <source>Could not copy the catalogue database %1 to %2: %3</source>
        <translation>Impossible de copier la base de données du catalogue %1 vers %2 : %3</translation>
    </message>
    <message>
        <source>The catalogue database %1 cannot be opened: %2</source>
        <translation>Impossible d&apos;ouvrir la base de données du catalogue %1 : %2</translation>
    </message>
    <message>
        <source>Updating the catalogue from %1 …</source>
        <translation>Mise à jour du catalogue depuis %1 …</translation>
    </message>
    <message>
        <source>The catalogue database was damaged (%1). It was set aside as &quot;%2&quot; and replaced by the catalogue that came with the program; %3 of your own programs were copied over.</source>
        <translation>La base de données du catalogue était endommagée (%1). Elle a été mise de côté sous « %2 » et remplacée par le catalogue livré avec le programme ; %3 de vos propres programmes y ont été recopiés.</translation>
    </message>
    <message>
        <source>The work of the last session could not be restored; its file was set aside: %1</source>
        <translation>Le travail de la dernière session n&apos;a pas pu être restauré ; son fichier a été mis de côté : %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Your work in progress could not be kept in the workspace: %1</source>
        <translation>Votre travail en cours n&apos;a pas pu être conservé dans le dossier de travail : %1</translation>
    </message>
    <message>
        <source>The language choice could not be saved: %1</source>
        <translation>Le choix de la langue n&apos;a pas pu être enregistré : %1</translation>
    </message>
    <message>
        <source> — demo device</source>
        <translation> — appareil de démonstration</translation>
    </message>
    <message>
        <source>Open a list</source>
        <translation>Ouvrir une liste</translation>
    </message>
    <message>
        <source>Save the list</source>
        <translation>Enregistrer la liste</translation>
    </message>
    <message>
        <source>Add the selected program to the complex</source>
        <translation>Ajouter le programme choisi au complexe</translation>
    </message>
    <message>
        <source>Move the program up</source>
        <translation>Monter le programme</translation>
    </message>
    <message>
        <source>Move the program down</source>
        <translation>Descendre le programme</translation>
    </message>
    <message>
        <source>Remove the program from the complex</source>
        <translation>Retirer le programme du complexe</translation>
    </message>
    <message>
        <source>Add the complex to the list</source>
        <translation>Ajouter le complexe à la liste</translation>
    </message>
    <message>
        <source>Edit the selected complex</source>
        <translation>Modifier le complexe choisi</translation>
    </message>
    <message>
        <source>Delete the selected complex</source>
        <translation>Supprimer le complexe choisi</translation>
    </message>
    <message>
        <source>Save as your own program</source>
        <translation>Enregistrer comme programme personnel</translation>
    </message>
    <message>
        <source>Move the frequency up</source>
        <translation>Monter la fréquence</translation>
    </message>
    <message>
        <source>Move the frequency down</source>
        <translation>Descendre la fréquence</translation>
    </message>
    <message>
        <source>Add a frequency</source>
        <translation>Ajouter une fréquence</translation>
    </message>
    <message>
        <source>Delete the frequency</source>
        <translation>Supprimer la fréquence</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annuler : %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir : %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;New list</source>
        <translation>&amp;Nouvelle liste</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Ouvrir…</translation>
    </message>
    <message>
        <source>Open &amp;recent</source>
        <translation>Ouvrir un fichier &amp;récent</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation>Enregistrer &amp;sous…</translation>
    </message>
    <message>
        <source>Session &amp;view…</source>
        <translation>&amp;Vue de la séance…</translation>
    </message>
    <message>
        <source>&amp;Print / PDF…</source>
        <translation>&amp;Imprimer / PDF…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Device</source>
        <translation>&amp;Appareil</translation>
    </message>
    <message>
        <source>&amp;Write list to device</source>
        <translation>É&amp;crire la liste dans l’appareil</translation>
    </message>
    <message>
        <source>&amp;Read list from device</source>
        <translation>&amp;Lire la liste depuis l’appareil</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;First device checklist</source>
        <translation>Liste de contrôle du &amp;premier appareil</translation>
    </message>
    <message>
        <source>&amp;About Zorvane</source>
        <translation>À &amp;propos de Zorvane</translation>
    </message>
    <message>
        <source>Programs</source>
        <translation>Programmes</translation>
    </message>
    <message>
        <source>List of complexes</source>
        <translation>Liste des complexes</translation>
    </message>
    <message>
        <source>Frequencies of your own program</source>
        <translation>Fréquences de votre propre programme</translation>
    </message>
    <message>
        <source>Save a &amp;problem report…</source>
        <translation>Enregistrer un rapport de &amp;problème…</translation>
    </message>
    <message>
        <source>Compare with device</source>
        <translation>Comparer avec l’appareil</translation>
    </message>
    <message>
        <source>&amp;Compare with device</source>
        <translation>Co&amp;mparer avec l’appareil</translation>
    </message>
    <message>
        <source>The device journal %1 cannot be written, so this and further device operations are not recorded: %2</source>
        <translation>Le journal de l’appareil %1 ne peut pas être écrit : cette opération et les suivantes ne sont pas enregistrées : %2</translation>
    </message>
    <message>
        <source>The device journal was damaged (%1). It was set aside as &quot;%2&quot; and a new one begun.</source>
        <translation>Le journal de l’appareil était endommagé (%1). Il a été mis de côté sous le nom « %2 » et un nouveau a été commencé.</translation>
    </message>
    <message>
        <source>Device &amp;journal</source>
        <translation>&amp;Journal de l’appareil</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::ProblemReportDialog</name>
    <message>
        <source>Save a problem report</source>
        <translation>Enregistrer un rapport de problème</translation>
    </message>
    <message>
        <source>The report helps us find what went wrong. It holds these files; attach it to your message.</source>
        <translation>Le rapport nous aide à trouver ce qui n’a pas fonctionné. Il contient ces fichiers ; joignez-le à votre message.</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Contenu</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Include my lists (complex names and the list file)</source>
        <translation>Inclure mes listes (noms des complexes et fichier de liste)</translation>
    </message>
    <message>
        <source>Before compression: %1</source>
        <translation>Avant compression : %1</translation>
    </message>
    <message>
        <source>zip archives (*.zip)</source>
        <translation>archives zip (*.zip)</translation>
    </message>
    <message>
        <source>The problem report was saved as %1.</source>
        <translation>Le rapport de problème a été enregistré sous %1.</translation>
    </message>
    <message>
        <source>The problem report could not be saved as %1: %2</source>
        <translation>Le rapport de problème n’a pas pu être enregistré sous %1 : %2</translation>
    </message>
</context>
</TS>
