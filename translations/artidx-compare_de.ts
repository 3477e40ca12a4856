<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Application</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>Bytes</name>
    <message>
        <source>No differing run after this one</source>
        <translation>Kein abweichender Abschnitt nach diesem</translation>
    </message>
    <message>
        <source>No differing run before this one</source>
        <translation>Kein abweichender Abschnitt vor diesem</translation>
    </message>
    <message>
        <source>No differing byte after this one</source>
        <translation>Kein abweichendes Byte nach diesem</translation>
    </message>
    <message>
        <source>No differing byte before this one</source>
        <translation>Kein abweichendes Byte vor diesem</translation>
    </message>
    <message>
        <source>File %1 has no bytes there to copy</source>
        <translation>Datei %1 hat dort keine Bytes zum Kopieren</translation>
    </message>
    <message>
        <source>Select at most 1 MiB to copy</source>
        <translation>Höchstens 1 MiB zum Kopieren auswählen</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>File 1</source>
        <translation>Datei 1</translation>
    </message>
    <message>
        <source>File 2</source>
        <translation>Datei 2</translation>
    </message>
    <message>
        <source>%1 run</source>
        <translation>%1 Abschnitt</translation>
    </message>
    <message>
        <source>%1 runs</source>
        <translation>%1 Abschnitte</translation>
    </message>
    <message>
        <source>No byte differs</source>
        <translation>Kein Byte unterscheidet sich</translation>
    </message>
    <message>
        <source>No byte differs, %1 byte alike</source>
        <translation>Kein Byte unterscheidet sich, %1 Byte gleich</translation>
    </message>
    <message>
        <source>No byte differs, %1 bytes alike</source>
        <translation>Kein Byte unterscheidet sich, %1 Bytes gleich</translation>
    </message>
    <message>
        <source>%1 of %2 bytes differs</source>
        <translation>%1 von %2 Bytes unterscheidet sich</translation>
    </message>
    <message>
        <source>%1 of %2 bytes differ</source>
        <translation>%1 von %2 Bytes unterscheiden sich</translation>
    </message>
    <message>
        <source>%1 in the first %2</source>
        <translation>%1 in den ersten %2</translation>
    </message>
    <message>
        <source>; run %1 of %2 at 0x%3</source>
        <translation>; Abschnitt %1 von %2 bei 0x%3</translation>
    </message>
    <message>
        <source>; run %1 at 0x%2</source>
        <translation>; Abschnitt %1 bei 0x%2</translation>
    </message>
    <message>
        <source>; byte 0x%1</source>
        <translation>; Byte 0x%1</translation>
    </message>
</context>
<context>
    <name>BytesDialog</name>
    <message>
        <source>Bytes of the slot</source>
        <translation>Bytes des Slots</translation>
    </message>
    <message>
        <source>F7: next run · Shift+F7: previous run · Alt+F7: next byte · Ctrl+C: copy as hex · Ctrl+Shift+C: as C</source>
        <translation>F7: nächster Abschnitt · Umschalt+F7: voriger Abschnitt · Alt+F7: nächstes Byte · Strg+C: als Hex kopieren · Strg+Umschalt+C: als C</translation>
    </message>
    <message>
        <source>Copy File %1 as Hex</source>
        <translation>Datei %1 als Hex kopieren</translation>
    </message>
    <message>
        <source>Copy File %1 as C Array</source>
        <translation>Datei %1 als C-Array kopieren</translation>
    </message>
    <message>
        <source>Bytes of %1</source>
        <translation>Bytes von %1</translation>
    </message>
    <message>
        <source>Copy File 1 as &amp;Hex</source>
        <translation>Datei 1 als &amp;Hex kopieren</translation>
    </message>
    <message>
        <source>Copy File 1 as &amp;C Array</source>
        <translation>Datei 1 als &amp;C-Array kopieren</translation>
    </message>
    <message>
        <source>Copy File 2 as He&amp;x</source>
        <translation>Datei 2 als He&amp;x kopieren</translation>
    </message>
    <message>
        <source>Copy File 2 as C &amp;Array</source>
        <translation>Datei 2 als C-&amp;Array kopieren</translation>
    </message>
</context>
<context>
    <name>BytesView</name>
    <message>
        <source>Bytes of both data files</source>
        <translation>Bytes beider Datendateien</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>S&amp;top Comparing</source>
        <translation>Vergleich an&amp;halten</translation>
    </message>
    <message>
        <source>Cop&amp;y Slot Details</source>
        <translation>Slot-&amp;Details kopieren</translation>
    </message>
    <message>
        <source>Show &amp;Differences Only</source>
        <translation>Nur &amp;Unterschiede zeigen</translation>
    </message>
    <message>
        <source>S&amp;wap Sides</source>
        <translation>Seiten &amp;tauschen</translation>
    </message>
    <message>
        <source>Compare Data &amp;Files</source>
        <translation>Datendateien &amp;vergleichen</translation>
    </message>
    <message>
        <source>&amp;Save Report…</source>
        <translation>Bericht &amp;speichern …</translation>
    </message>
    <message>
        <source>Save as &amp;Patch…</source>
        <translation>Als &amp;Patch speichern …</translation>
    </message>
    <message>
        <source>Ta&amp;ke Slot Across</source>
        <translation>Slot hinüber&amp;nehmen</translation>
    </message>
    <message>
        <source>Take All of This K&amp;ind Across</source>
        <translation>Alle di&amp;eser Art hinübernehmen</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>Rück&amp;gängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Save Second Sid&amp;e As…</source>
        <translation>Zweite Seite speichern unte&amp;r …</translation>
    </message>
    <message>
        <source>&amp;Open Patch…</source>
        <translation>Patch ö&amp;ffnen …</translation>
    </message>
    <message>
        <source>Take the Patch&apos;s S&amp;lot</source>
        <translation>S&amp;lot des Patches nehmen</translation>
    </message>
    <message>
        <source>Keep Your Ow&amp;n Slot</source>
        <translation>Eigenen Slot &amp;behalten</translation>
    </message>
    <message>
        <source>Apply the Patc&amp;h…</source>
        <translation>Pat&amp;ch anwenden …</translation>
    </message>
    <message>
        <source>Start &amp;Compare</source>
        <translation>&amp;Vergleich starten</translation>
    </message>
    <message>
        <source>&amp;Next Difference</source>
        <translation>&amp;Nächster Unterschied</translation>
    </message>
    <message>
        <source>&amp;Previous Difference</source>
        <translation>V&amp;origer Unterschied</translation>
    </message>
    <message>
        <source>&amp;Go to Slot…</source>
        <translation>&amp;Gehe zu Slot …</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Keys</source>
        <translation>&amp;Tasten</translation>
    </message>
    <message>
        <source>&amp;About artidx-compare</source>
        <translation>Ü&amp;ber artidx-compare</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Compare With a &amp;Base</source>
        <translation>M&amp;it einer Basis vergleichen</translation>
    </message>
    <message>
        <source>Take All of the First&apos;s Chan&amp;ges</source>
        <translation>Alle Änderungen der ersten überneh&amp;men</translation>
    </message>
</context>
<context>
    <name>CompareView</name>
    <message>
        <source>Taken across from the first file; the second file on disk keeps its own</source>
        <translation>Aus der ersten Datei hinübergenommen; die zweite Datei auf der Festplatte behält ihren eigenen</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>Cannot open data file &quot;%1&quot;. %2</source>
        <translation>Die Datendatei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot read data file &quot;%1&quot;. %2</source>
        <translation>Die Datendatei „%1“ kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Cannot use data file &quot;%1&quot;. It is no plain file, and a data file is read at offsets.</source>
        <translation>Die Datendatei „%1“ ist nicht verwendbar. Sie ist keine gewöhnliche Datei, und eine Datendatei wird an Offsets gelesen.</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; changed while it was read; compare again.</source>
        <translation>Die Datendatei „%1“ hat sich beim Lesen geändert; bitte erneut vergleichen.</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>The report was not saved: &quot;%1&quot; is one of the compared index files, which are never written.</source>
        <translation>Der Bericht wurde nicht gespeichert: „%1“ ist eine der verglichenen Indexdateien, die nie geschrieben werden.</translation>
    </message>
    <message>
        <source>The report was not saved: &quot;%1&quot; is one of the compared data files, which are never written.</source>
        <translation>Der Bericht wurde nicht gespeichert: „%1“ ist eine der verglichenen Datendateien, die nie geschrieben werden.</translation>
    </message>
    <message>
        <source>Cannot save the report as &quot;%1&quot;. %2</source>
        <translation>Der Bericht kann nicht als „%1“ gespeichert werden. %2</translation>
    </message>
</context>
<context>
    <name>Keys</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Nach rechts</translation>
    </message>
</context>
<context>
    <name>Merge</name>
    <message>
        <source>Base: %1</source>
        <translation>Basis: %1</translation>
    </message>
    <message>
        <source>Changed by the first only since the base.</source>
        <translation>Seit der Basis nur von der ersten geändert.</translation>
    </message>
    <message>
        <source>Changed by the second only since the base: your own change.</source>
        <translation>Seit der Basis nur von der zweiten geändert: Ihre eigene Änderung.</translation>
    </message>
    <message>
        <source>Changed by both alike since the base.</source>
        <translation>Seit der Basis von beiden gleich geändert.</translation>
    </message>
    <message>
        <source>Conflict: both changed it since the base, each in their own way.</source>
        <translation>Konflikt: beide haben ihn seit der Basis geändert, jede auf ihre Weise.</translation>
    </message>
    <message>
        <source>As the base has it on both sides.</source>
        <translation>Auf beiden Seiten wie in der Basis.</translation>
    </message>
    <message>
        <source>Taken: the first&apos;s slot is on the second side.</source>
        <translation>Übernommen: der Slot der ersten steht auf der zweiten Seite.</translation>
    </message>
    <message>
        <source>Kept: the second keeps its own slot.</source>
        <translation>Behalten: die zweite behält ihren eigenen Slot.</translation>
    </message>
    <message>
        <source>Not settled yet: take the first&apos;s slot (%1) or keep your own (%2).</source>
        <translation>Noch nicht entschieden: den Slot der ersten übernehmen (%1) oder Ihren eigenen behalten (%2).</translation>
    </message>
    <message>
        <source>Select a conflict to settle: a slot both changed, each in their own way; take the first&apos;s changes across with %1</source>
        <translation>Wählen Sie einen Konflikt zum Entscheiden: einen Slot, den beide auf ihre Weise geändert haben; Änderungen der ersten übernehmen Sie mit %1</translation>
    </message>
    <message>
        <source>Every slot only the first changed is taken across already</source>
        <translation>Jeder Slot, den nur die erste geändert hat, ist schon übernommen</translation>
    </message>
    <message>
        <source>Both sides hold this slot alike: there is nothing to take</source>
        <translation>Beide Seiten haben diesen Slot gleich: es gibt nichts zu übernehmen</translation>
    </message>
    <message>
        <source>Take the first&apos;s slot over your own change? Only the second changed %1 since the base.</source>
        <translation>Den Slot der ersten über Ihre eigene Änderung übernehmen? Nur die zweite hat %1 seit der Basis geändert.</translation>
    </message>
    <message>
        <source>Take the first&apos;s slots over your own changes? Only the second changed %2 of them since the base.</source>
        <translation>Die Slots der ersten über Ihre eigenen Änderungen übernehmen? Nur die zweite hat %2 davon seit der Basis geändert.</translation>
    </message>
    <message>
        <source>%1 conflict open</source>
        <translation>%1 Konflikt offen</translation>
    </message>
    <message>
        <source>%1 conflicts open</source>
        <translation>%1 Konflikte offen</translation>
    </message>
</context>
<context>
    <name>Overview</name>
    <message>
        <source>Where the differences lie; click to go to one</source>
        <translation>Wo die Unterschiede liegen; ein Klick springt zu einem</translation>
    </message>
    <message>
        <source>Overview of the differences</source>
        <translation>Übersicht der Unterschiede</translation>
    </message>
</context>
<context>
    <name>PathField</name>
    <message>
        <source>Choose the file (F4)</source>
        <translation>Datei wählen (F4)</translation>
    </message>
    <message>
        <source>Choose an art index file</source>
        <translation>Eine Art-Indexdatei wählen</translation>
    </message>
    <message>
        <source>Index files (*.mul *.MUL)</source>
        <translation>Indexdateien (*.mul *.MUL)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Art files (*.mul)</source>
        <translation>Art-Dateien (*.mul)</translation>
    </message>
    <message>
        <source>Choose an art data file</source>
        <translation>Eine Art-Datendatei wählen</translation>
    </message>
</context>
<context>
    <name>Paths</name>
    <message>
        <source>Name both data files to compare the bytes of the slots, or hide their fields (%1) to compare the index files alone.</source>
        <translation>Beide Datendateien angeben, um die Bytes der Slots zu vergleichen, oder ihre Felder ausblenden (%1), um nur die Indexdateien zu vergleichen.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The settings file %1 is not a plain file; it is left alone and nothing is remembered</source>
        <translation>Die Einstellungsdatei %1 ist keine gewöhnliche Datei; sie bleibt unberührt, und nichts wird gemerkt</translation>
    </message>
    <message>
        <source>The settings could not be saved in %1; the paths will not be remembered</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden; die Pfade werden nicht gemerkt</translation>
    </message>
</context>
<context>
    <name>ReportSaveDialog</name>
    <message>
        <source>Save the report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <translation>JSON (*.json)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie sie ersetzen?</translation>
    </message>
</context>
<context>
    <name>Review</name>
    <message>
        <source>%1, its bytes outside the data file</source>
        <translation>%1, seine Bytes außerhalb der Datendatei</translation>
    </message>
    <message>
        <source>%1, bytes %2…</source>
        <translation>%1, Bytes %2…</translation>
    </message>
    <message>
        <source>The patch changes this slot.</source>
        <translation>Der Patch ändert diesen Slot.</translation>
    </message>
    <message>
        <source>Already as the patch leaves it.</source>
        <translation>Schon so, wie der Patch ihn hinterlässt.</translation>
    </message>
    <message>
        <source>Conflict: the slot is neither as the patch expects it nor as it leaves it.</source>
        <translation>Konflikt: Der Slot ist weder so, wie der Patch ihn erwartet, noch so, wie er ihn hinterlässt.</translation>
    </message>
    <message>
        <source>The patch expects: %1</source>
        <translation>Der Patch erwartet: %1</translation>
    </message>
    <message>
        <source>The patch leaves: %1</source>
        <translation>Der Patch hinterlässt: %1</translation>
    </message>
    <message>
        <source>Found: %1</source>
        <translation>Vorgefunden: %1</translation>
    </message>
    <message>
        <source>Not settled yet: take the patch&apos;s slot or keep your own.</source>
        <translation>Noch nicht entschieden: den Slot des Patches nehmen oder den eigenen behalten.</translation>
    </message>
    <message>
        <source>Settled: the patch&apos;s slot is taken.</source>
        <translation>Entschieden: der Slot des Patches wird genommen.</translation>
    </message>
    <message>
        <source>Settled: your own slot is kept.</source>
        <translation>Entschieden: der eigene Slot bleibt.</translation>
    </message>
    <message>
        <source>The patch carries its new bytes only as a change from the bytes it expects, which are not here: name the pair it was made from (%1) to take its slot.</source>
        <translation>Der Patch trägt seine neuen Bytes nur als Änderung der Bytes, die er erwartet, und die fehlen hier: nennen Sie das Paar, aus dem er entstand (%1), um seinen Slot zu übernehmen.</translation>
    </message>
    <message>
        <source>Not settled yet: keep your own slot.</source>
        <translation>Noch nicht entschieden: Ihren eigenen Slot behalten.</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>Two files are compared at a time; left out: %1</source>
        <translation>Es werden immer zwei Dateien verglichen; ausgelassen: %1</translation>
    </message>
    <message>
        <source>A file changed while it was read; comparing again once it is quiet</source>
        <translation>Eine Datei hat sich beim Lesen geändert; neuer Vergleich, sobald sie ruht</translation>
    </message>
    <message>
        <source>Comparing Data Files: %1</source>
        <translation>Datendateien werden verglichen: %1</translation>
    </message>
    <message>
        <source>Compare stopped</source>
        <translation>Vergleich angehalten</translation>
    </message>
    <message>
        <source>There is no report to save yet</source>
        <translation>Es gibt noch keinen Bericht zum Speichern</translation>
    </message>
    <message>
        <source>Report saved as %1</source>
        <translation>Bericht gespeichert als %1</translation>
    </message>
    <message>
        <source>Patch saved as %1: %2 slot</source>
        <translation>Patch gespeichert als %1: %2 Slot</translation>
    </message>
    <message>
        <source>Patch saved as %1: %2 slots</source>
        <translation>Patch gespeichert als %1: %2 Slots</translation>
    </message>
    <message>
        <source>Comparing Data Files</source>
        <translation>Datendateien werden verglichen</translation>
    </message>
    <message>
        <source>Name the data files (%1) and compare them to the end to save a patch</source>
        <translation>Zum Speichern eines Patches die Datendateien angeben (%1) und bis zum Ende vergleichen</translation>
    </message>
    <message>
        <source>Name the data files (%1) and compare to see a slot&apos;s bytes</source>
        <translation>Um die Bytes eines Slots zu sehen, die Datendateien angeben (%1) und vergleichen</translation>
    </message>
    <message>
        <source>Wait for the compare to end, or stop it, before taking slots across</source>
        <translation>Vor dem Hinübernehmen von Slots das Ende des Vergleichs abwarten oder ihn anhalten</translation>
    </message>
    <message>
        <source>Name the data files (%1) and compare them to the end to take slots across: a record alone would point into the other data file</source>
        <translation>Zum Hinübernehmen von Slots die Datendateien angeben (%1) und bis zum Ende vergleichen: ein Datensatz allein zeigte in die andere Datendatei</translation>
    </message>
    <message>
        <source>Select the slot to take across</source>
        <translation>Den Slot wählen, der hinübergenommen werden soll</translation>
    </message>
    <message>
        <source>Select a differing slot to take all of its kind across</source>
        <translation>Einen abweichenden Slot wählen, um alle seiner Art hinüberzunehmen</translation>
    </message>
    <message>
        <source>Nothing to undo: the second side is as it is on disk</source>
        <translation>Nichts rückgängig zu machen: die zweite Seite ist wie auf der Festplatte</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>Nichts zu wiederholen</translation>
    </message>
    <message>
        <source>%1 slot taken across</source>
        <translation>%1 Slot hinübergenommen</translation>
    </message>
    <message>
        <source>%1 slots taken across</source>
        <translation>%1 Slots hinübergenommen</translation>
    </message>
    <message>
        <source>%1 taken</source>
        <translation>%1 übernommen</translation>
    </message>
    <message>
        <source>No slot has been taken across yet</source>
        <translation>Noch kein Slot hinübergenommen</translation>
    </message>
    <message>
        <source>The second side was not saved: %1 exists already, and the data file of a new index is never written over. Choose another name.</source>
        <translation>Die zweite Seite wurde nicht gespeichert: %1 ist bereits vorhanden, und die Datendatei eines neuen Index wird nie überschrieben. Bitte einen anderen Namen wählen.</translation>
    </message>
    <message>
        <source>Second side saved as %1 and %2</source>
        <translation>Zweite Seite gespeichert als %1 und %2</translation>
    </message>
    <message>
        <source>Reading the patch</source>
        <translation>Der Patch wird gelesen</translation>
    </message>
    <message>
        <source>A patch&apos;s review has no other way round: the patch is always the second side</source>
        <translation>Eine Patch-Prüfung lässt sich nicht umdrehen: der Patch ist immer die zweite Seite</translation>
    </message>
    <message>
        <source>A patch&apos;s review takes no slots across: settle its conflicts with %1 or %2</source>
        <translation>Eine Patch-Prüfung nimmt keine Slots hinüber: ihre Konflikte mit %1 oder %2 entscheiden</translation>
    </message>
    <message>
        <source>Name your own index file first: a patch is reviewed against it</source>
        <translation>Zuerst die eigene Indexdatei angeben: gegen sie wird ein Patch geprüft</translation>
    </message>
    <message>
        <source>Open a patch (%1) to settle its conflicts</source>
        <translation>Einen Patch öffnen (%1), um seine Konflikte zu entscheiden</translation>
    </message>
    <message>
        <source>Select a conflict to settle</source>
        <translation>Einen Konflikt wählen, um ihn zu entscheiden</translation>
    </message>
    <message>
        <source>%1 of %2 conflicts settled</source>
        <translation>%1 von %2 Konflikten entschieden</translation>
    </message>
    <message>
        <source>Name your data file (%1) and open the patch again to apply it: without it the bytes are not known</source>
        <translation>Zum Anwenden die eigene Datendatei angeben (%1) und den Patch neu öffnen: ohne sie sind die Bytes unbekannt</translation>
    </message>
    <message>
        <source>%1 conflict is not settled. Keep your own slot there and apply the rest of the patch?</source>
        <translation>%1 Konflikt ist nicht entschieden. Dort den eigenen Slot behalten und den Rest des Patches anwenden?</translation>
    </message>
    <message>
        <source>%1 conflicts are not settled. Keep your own slots there and apply the rest of the patch?</source>
        <translation>%1 Konflikte sind nicht entschieden. Dort die eigenen Slots behalten und den Rest des Patches anwenden?</translation>
    </message>
    <message>
        <source>Patch applied: %1 and %2 written, %3 slots changed</source>
        <translation>Patch angewendet: %1 und %2 geschrieben, %3 Slots geändert</translation>
    </message>
    <message>
        <source>The patch&apos;s slot cannot be taken here: it carries its bytes only as a change from bytes your file does not have</source>
        <translation>Der Slot des Patches lässt sich hier nicht nehmen: er enthält seine Bytes nur als Änderung von Bytes, die der eigenen Datei fehlen</translation>
    </message>
    <message>
        <source>Unpacking the patch</source>
        <translation>Der Patch wird entpackt</translation>
    </message>
    <message>
        <source>%1 (%2 slot edited)</source>
        <translation>%1 (%2 Slot bearbeitet)</translation>
    </message>
    <message>
        <source>%1 (%2 slots edited)</source>
        <translation>%1 (%2 Slots bearbeitet)</translation>
    </message>
    <message>
        <source>Nothing to undo: no conflict is settled</source>
        <translation>Nichts rückgängig zu machen: kein Konflikt ist entschieden</translation>
    </message>
    <message>
        <source>Name your data file (%1) and open the patch again to settle its conflicts</source>
        <translation>Die eigene Datendatei angeben (%1) und den Patch erneut öffnen, um seine Konflikte zu klären</translation>
    </message>
    <message>
        <source>%1 settled conflict is not applied.</source>
        <translation>%1 geklärter Konflikt ist nicht angewendet.</translation>
    </message>
    <message>
        <source>%1 settled conflicts are not applied.</source>
        <translation>%1 geklärte Konflikte sind nicht angewendet.</translation>
    </message>
    <message>
        <source>Wait for the patch to be read, or stop it, before settling its conflicts</source>
        <translation>Vor dem Klären der Konflikte warten, bis der Patch gelesen ist, oder das Lesen anhalten</translation>
    </message>
    <message>
        <source>Take %1 slot of this kind across? It replaces a slot of the second file&apos;s own.</source>
        <translation>%1 Slot dieser Art hinübernehmen? Er ersetzt einen eigenen Slot der zweiten Datei.</translation>
    </message>
    <message>
        <source>Take %1 slots of this kind across? %2 of them replace slots of the second file&apos;s own.</source>
        <translation>%1 Slots dieser Art hinübernehmen? %2 davon ersetzen eigene Slots der zweiten Datei.</translation>
    </message>
    <message>
        <source>Undo past the save? %1 stays on disk as it was written, and the second side no longer matches it.</source>
        <translation>Über das Speichern hinaus rückgängig machen? %1 bleibt so auf dem Datenträger, wie es geschrieben wurde, und die zweite Seite entspricht ihm nicht mehr.</translation>
    </message>
    <message>
        <source>Apply the Patch As</source>
        <translation>Patch anwenden als</translation>
    </message>
    <message>
        <source>Save Second Side As</source>
        <translation>Zweite Seite speichern unter</translation>
    </message>
    <message>
        <source>Nothing was written: %1 changed on disk since it was compared. Compare again to see it as it is now.</source>
        <translation>Nichts wurde geschrieben: %1 hat sich seit dem Vergleich auf dem Datenträger geändert. Erneut vergleichen, um es so zu sehen, wie es jetzt ist.</translation>
    </message>
    <message>
        <source>Save them before the window closes?</source>
        <translation>Vor dem Schließen des Fensters speichern?</translation>
    </message>
    <message>
        <source>Save them before comparing again?</source>
        <translation>Vor dem erneuten Vergleich speichern?</translation>
    </message>
    <message>
        <source>Wait for the compare to end to see a slot&apos;s bytes</source>
        <translation>Um die Bytes eines Slots zu sehen, das Ende des Vergleichs abwarten</translation>
    </message>
    <message>
        <source>%1 slot taken across is not saved.</source>
        <translation>%1 hinübergenommener Slot ist nicht gespeichert.</translation>
    </message>
    <message>
        <source>%1 slots taken across are not saved.</source>
        <translation>%1 hinübergenommene Slots sind nicht gespeichert.</translation>
    </message>
    <message>
        <source>The data compare was stopped part way: compare again (%1) to the end to take slots across</source>
        <translation>Der Datenvergleich wurde unterwegs angehalten: zum Hinübernehmen von Slots erneut bis zum Ende vergleichen (%1)</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>About artidx-compare</source>
        <translation>Über artidx-compare</translation>
    </message>
    <message>
        <source>artidx-compare %1
Compares two art index files of a 2D game client, slot by slot, with the data files they point into.</source>
        <translation>artidx-compare %1
Vergleicht zwei Art-Indexdateien eines 2D-Spielclients Slot für Slot, mit den Datendateien, auf die sie zeigen.</translation>
    </message>
    <message>
        <source>The patch&apos;s slot cannot be taken here: it carries its bytes only as a change from the installed pair&apos;s. Name that pair (%1) and open the patch again</source>
        <translation>Der Slot des Patches kann hier nicht übernommen werden: er trägt seine Bytes nur als Änderung der Bytes des installierten Paars. Nennen Sie dieses Paar (%1) und öffnen Sie den Patch erneut</translation>
    </message>
    <message>
        <source>Name the base&apos;s data file as well, or hide the base&apos;s fields (%1) to compare without it.</source>
        <translation>Nennen Sie auch die Datendatei der Basis, oder blenden Sie die Felder der Basis aus (%1), um ohne sie zu vergleichen.</translation>
    </message>
    <message>
        <source>Against a base, a patch carries the slots taken across: take some first</source>
        <translation>Gegen eine Basis trägt ein Patch die übernommenen Slots: übernehmen Sie zuerst welche</translation>
    </message>
</context>
<context>
    <name>Summary</name>
    <message>
        <source>The last compare failed: %1</source>
        <translation>Der letzte Vergleich ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Nothing compared yet</source>
        <translation>Noch nichts verglichen</translation>
    </message>
    <message>
        <source>No slot differs</source>
        <translation>Kein Slot unterscheidet sich</translation>
    </message>
    <message>
        <source>No more differences after this slot</source>
        <translation>Keine weiteren Unterschiede nach diesem Slot</translation>
    </message>
    <message>
        <source>No more differences before this slot</source>
        <translation>Keine weiteren Unterschiede vor diesem Slot</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no slot. Enter Land 0 to 3FFF, Art 0 to 3FFE (hex), or a slot number from 0 to 32766:</source>
        <translation>„%1“ bezeichnet keinen Slot. Land 0 bis 3FFF, Art 0 bis 3FFE (hex) oder eine Slotnummer von 0 bis 32766 eingeben:</translation>
    </message>
    <message>
        <source>bytes differ from byte %1 on, %2 of %3</source>
        <translation>Bytes unterscheiden sich ab Byte %1, %2 von %3</translation>
    </message>
    <message>
        <source>its bytes lie outside one data file</source>
        <translation>seine Bytes liegen außerhalb einer Datendatei</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Difference %1 · %2</source>
        <translation>Unterschied %1 · %2</translation>
    </message>
    <message>
        <source>Partial: %1</source>
        <translation>Teilweise: %1</translation>
    </message>
    <message>
        <source>So far: %1</source>
        <translation>Bisher: %1</translation>
    </message>
    <message>
        <source>File %1 has only %2 of %3 records</source>
        <translation>Datei %1 hat nur %2 von %3 Einträgen</translation>
    </message>
    <message>
        <source>File %1 is short: %2 record</source>
        <translation>Datei %1 ist zu kurz: %2 Eintrag</translation>
    </message>
    <message>
        <source>File %1 is short: %2 records</source>
        <translation>Datei %1 ist zu kurz: %2 Einträge</translation>
    </message>
    <message>
        <source>File %1 is short</source>
        <translation>Datei %1 ist zu kurz</translation>
    </message>
    <message>
        <source>%1 slot differs: %2 in existence, %3 in size</source>
        <translation>%1 Slot unterscheidet sich: %2 im Vorhandensein, %3 in der Größe</translation>
    </message>
    <message>
        <source>%1 slots differ: %2 in existence, %3 in size</source>
        <translation>%1 Slots unterscheiden sich: %2 im Vorhandensein, %3 in der Größe</translation>
    </message>
    <message>
        <source>, %1 in content</source>
        <translation>, %1 im Inhalt</translation>
    </message>
    <message>
        <source>, %1 outside a data file</source>
        <translation>, %1 außerhalb einer Datendatei</translation>
    </message>
    <message>
        <source>File %1 has %2 of %3 records; the rest read as empty</source>
        <translation>Datei %1 hat %2 von %3 Einträgen; der Rest gilt als leer</translation>
    </message>
    <message>
        <source>Data compare stopped at %1%</source>
        <translation>Datenvergleich bei %1 % angehalten</translation>
    </message>
    <message>
        <source>Data compare at %1%</source>
        <translation>Datenvergleich bei %1 %</translation>
    </message>
    <message>
        <source>. %1 slot lies outside both data files</source>
        <translation>. %1 Slot liegt außerhalb beider Datendateien</translation>
    </message>
    <message>
        <source>. %1 slots lie outside both data files</source>
        <translation>. %1 Slots liegen außerhalb beider Datendateien</translation>
    </message>
    <message>
        <source>existence</source>
        <translation>Vorhandensein</translation>
    </message>
    <message>
        <source>size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>content</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>outside</source>
        <translation>außerhalb</translation>
    </message>
    <message>
        <source>in existence</source>
        <translation>im Vorhandensein</translation>
    </message>
    <message>
        <source>in size</source>
        <translation>in der Größe</translation>
    </message>
    <message>
        <source>in content</source>
        <translation>im Inhalt</translation>
    </message>
    <message>
        <source>%1 differ %2</source>
        <translation>%1 unterscheiden sich %2</translation>
    </message>
    <message>
        <source>%1 differ: %2</source>
        <translation>%1 unterscheiden sich: %2</translation>
    </message>
    <message>
        <source>%1, partial: </source>
        <translation>%1, teilweise: </translation>
    </message>
    <message>
        <source>no difference</source>
        <translation>kein Unterschied</translation>
    </message>
    <message>
        <source>absent → present</source>
        <translation>fehlt → vorhanden</translation>
    </message>
    <message>
        <source>present → absent</source>
        <translation>vorhanden → fehlt</translation>
    </message>
    <message>
        <source>Size %1 → %2</source>
        <translation>Größe %1 → %2</translation>
    </message>
    <message>
        <source>%1 (absent in both)</source>
        <translation>%1 (in beiden fehlend)</translation>
    </message>
    <message>
        <source>Position %1, Size %2 (%3), Extra %4</source>
        <translation>Position %1, Size %2 (%3), Extra %4</translation>
    </message>
    <message>
        <source>absent: %1</source>
        <translation>fehlt: %1</translation>
    </message>
    <message>
        <source>%1 (slot %2)</source>
        <translation>%1 (Slot %2)</translation>
    </message>
    <message>
        <source>File %1: %2</source>
        <translation>Datei %1: %2</translation>
    </message>
    <message>
        <source>File %1 holds %2 records; only the first %3 are read</source>
        <translation>Datei %1 enthält %2 Einträge; nur die ersten %3 werden gelesen</translation>
    </message>
    <message>
        <source>File %1 holds %2 records, not %3</source>
        <translation>Datei %1 enthält %2 Einträge, nicht %3</translation>
    </message>
    <message>
        <source>File %1 is too long</source>
        <translation>Datei %1 ist zu lang</translation>
    </message>
    <message>
        <source>File %1</source>
        <translation>Datei %1</translation>
    </message>
    <message>
        <source>Data file %1</source>
        <translation>Datendatei %1</translation>
    </message>
    <message>
        <source>Data files</source>
        <translation>Datendateien</translation>
    </message>
    <message>
        <source>Failed: %1: %2</source>
        <translation>Fehlgeschlagen: %1: %2</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>%1 differs %2</source>
        <translation>%1 unterscheidet sich %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>, %1 in conflict with the patch</source>
        <translation>, %1 im Konflikt mit dem Patch</translation>
    </message>
    <message>
        <source>, %1 already as the patch leaves them</source>
        <translation>, %1 schon so, wie der Patch sie hinterlässt</translation>
    </message>
    <message>
        <source>a conflict with the patch</source>
        <translation>ein Konflikt mit dem Patch</translation>
    </message>
    <message>
        <source>already as the patch leaves it</source>
        <translation>schon so, wie der Patch ihn hinterlässt</translation>
    </message>
    <message>
        <source>its bytes change</source>
        <translation>seine Bytes ändern sich</translation>
    </message>
    <message>
        <source>conflict</source>
        <translation>Konflikt</translation>
    </message>
    <message>
        <source>already</source>
        <translation>schon so</translation>
    </message>
    <message>
        <source>in conflict</source>
        <translation>im Konflikt</translation>
    </message>
    <message>
        <source>No slot changed since the base</source>
        <translation>Kein Slot seit der Basis geändert</translation>
    </message>
    <message>
        <source>%1 slot changed: %2 by the first only, %3 by the second only, %4 by both alike, %5 in conflict</source>
        <translation>%1 Slot geändert: %2 nur von der ersten, %3 nur von der zweiten, %4 von beiden gleich, %5 im Konflikt</translation>
    </message>
    <message>
        <source>%1 slots changed: %2 by the first only, %3 by the second only, %4 by both alike, %5 in conflict</source>
        <translation>%1 Slots geändert: %2 nur von der ersten, %3 nur von der zweiten, %4 von beiden gleich, %5 im Konflikt</translation>
    </message>
    <message>
        <source>changed by both, each in their own way</source>
        <translation>von beiden geändert, jede auf ihre Weise</translation>
    </message>
    <message>
        <source>changed by the first only</source>
        <translation>nur von der ersten geändert</translation>
    </message>
    <message>
        <source>changed by the second only</source>
        <translation>nur von der zweiten geändert</translation>
    </message>
    <message>
        <source>changed by both alike</source>
        <translation>von beiden gleich geändert</translation>
    </message>
    <message>
        <source>first only</source>
        <translation>nur erste</translation>
    </message>
    <message>
        <source>second only</source>
        <translation>nur zweite</translation>
    </message>
    <message>
        <source>both alike</source>
        <translation>beide gleich</translation>
    </message>
    <message>
        <source>by the first only</source>
        <translation>nur von der ersten</translation>
    </message>
    <message>
        <source>by the second only</source>
        <translation>nur von der zweiten</translation>
    </message>
    <message>
        <source>by both alike</source>
        <translation>von beiden gleich</translation>
    </message>
    <message>
        <source>%1 changed %2</source>
        <translation>%1 geändert %2</translation>
    </message>
    <message>
        <source>%1 changed: %2</source>
        <translation>%1 geändert: %2</translation>
    </message>
    <message>
        <source>The base</source>
        <translation>Die Basis</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>First file (installed)</source>
        <translation>Erste Datei (installiert)</translation>
    </message>
    <message>
        <source>Second file (working copy)</source>
        <translation>Zweite Datei (Arbeitskopie)</translation>
    </message>
    <message>
        <source>Data file of the first file</source>
        <translation>Datendatei der ersten Datei</translation>
    </message>
    <message>
        <source>Data file of the second file</source>
        <translation>Datendatei der zweiten Datei</translation>
    </message>
    <message>
        <source>Slots of the first file</source>
        <translation>Slots der ersten Datei</translation>
    </message>
    <message>
        <source>Slots of the second file</source>
        <translation>Slots der zweiten Datei</translation>
    </message>
    <message>
        <source>Difference report</source>
        <translation>Unterschiedsbericht</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Go to slot</source>
        <translation>Gehe zu Slot</translation>
    </message>
    <message>
        <source>Slot (Land 1A, Art 3001 or a slot number):</source>
        <translation>Slot (Land 1A, Art 3001 oder eine Slotnummer):</translation>
    </message>
    <message>
        <source>Save as Patch</source>
        <translation>Als Patch speichern</translation>
    </message>
    <message>
        <source>Patches (*.aip);;All files (*)</source>
        <translation>Patches (*.aip);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Choose the index file (F4)</source>
        <translation>Indexdatei wählen (F4)</translation>
    </message>
    <message>
        <source>Choose the data file (F4)</source>
        <translation>Datendatei wählen (F4)</translation>
    </message>
    <message>
        <source>Data of the first index</source>
        <translation>Daten des ersten Index</translation>
    </message>
    <message>
        <source>Data of the second index</source>
        <translation>Daten des zweiten Index</translation>
    </message>
    <message>
        <source>Patches (*.aip)</source>
        <translation>Patches (*.aip)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Index files (*.mul);;All files (*)</source>
        <translation>Indexdateien (*.mul);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Index files (*.mul)</source>
        <translation>Indexdateien (*.mul)</translation>
    </message>
    <message>
        <source>Open Patch</source>
        <translation>Patch öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Do&amp;n&apos;t Save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
    <message>
        <source>Base: the index both files were made from</source>
        <translation>Basis: der Index, aus dem beide Dateien entstanden</translation>
    </message>
    <message>
        <source>Data file of the base</source>
        <translation>Datendatei der Basis</translation>
    </message>
    <message>
        <source>Base index (installed)</source>
        <translation>Basisindex (installiert)</translation>
    </message>
    <message>
        <source>Data of the base</source>
        <translation>Daten der Basis</translation>
    </message>
</context>
<context>
    <name>Watch</name>
    <message>
        <source>the first file</source>
        <translation>die erste Datei</translation>
    </message>
    <message>
        <source>the second file</source>
        <translation>die zweite Datei</translation>
    </message>
    <message>
        <source>the first data file</source>
        <translation>die erste Datendatei</translation>
    </message>
    <message>
        <source>the second data file</source>
        <translation>die zweite Datendatei</translation>
    </message>
    <message>
        <source>both files</source>
        <translation>beide Dateien</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1 is not a plain file, so its changes on disk are not followed</source>
        <translation>%1 ist keine gewöhnliche Datei, daher werden ihre Änderungen auf der Platte nicht verfolgt</translation>
    </message>
    <message>
        <source>%1 are not a plain file, so its changes on disk are not followed</source>
        <translation>%1 sind keine gewöhnlichen Dateien, daher werden ihre Änderungen auf der Platte nicht verfolgt</translation>
    </message>
    <message>
        <source>Could not compare again: %1</source>
        <translation>Erneuter Vergleich nicht möglich: %1</translation>
    </message>
    <message>
        <source>%1 is gone from disk; the result shown is of the last compare</source>
        <translation>%1 ist nicht mehr auf der Platte; das gezeigte Ergebnis ist das des letzten Vergleichs</translation>
    </message>
    <message>
        <source>%1 are gone from disk; the result shown is of the last compare</source>
        <translation>%1 sind nicht mehr auf der Platte; das gezeigte Ergebnis ist das des letzten Vergleichs</translation>
    </message>
    <message>
        <source>The files are back on disk as they were compared</source>
        <translation>Die Dateien sind wieder so auf der Platte, wie sie verglichen wurden</translation>
    </message>
    <message>
        <source>%1 changed on disk, but the fields name other files now; the result shown is out of date</source>
        <translation>%1: auf der Platte geändert, aber die Felder nennen jetzt andere Dateien; das gezeigte Ergebnis ist veraltet</translation>
    </message>
    <message>
        <source>%1 changed on disk and was compared again</source>
        <translation>%1 hat sich auf der Platte geändert und wurde erneut verglichen</translation>
    </message>
    <message>
        <source>%1 changed on disk and were compared again</source>
        <translation>%1 haben sich auf der Platte geändert und wurden erneut verglichen</translation>
    </message>
    <message>
        <source>%1 changed on disk; Start Compare compares it again</source>
        <translation>%1 hat sich auf der Platte geändert; Start Compare vergleicht neu</translation>
    </message>
    <message>
        <source>%1 changed on disk; Start Compare compares them again</source>
        <translation>%1 haben sich auf der Platte geändert; Start Compare vergleicht neu</translation>
    </message>
</context>
<context>
    <name>WindowHelp</name>
    <message>
        <source>
The toolkit&apos;s own options are taken too, such as %1.
</source>
        <translation>
Die eigenen Optionen des Toolkits werden auch angenommen, etwa %1.
</translation>
    </message>
    <message>
        <source>Usage: artidx-compare [OPTION]... [FILE1 [FILE2]]
Open the window that compares two art index files slot by slot. Given two
files, compare them as soon as the window shows; given one, take it as the
first file; given more, the first two, and say which were left out. Paths of
the last compare that succeeded fill the fields otherwise.

      --data1=DATA   the data file of FILE1, whose bytes its slots point to
      --data2=DATA   the data file of FILE2; given both, the bytes of each
                 slot are compared too
      --patch=PATCH  review the patch against FILE1 and its data file: the
                 second side shows what the patch would make of them
      --base=BASE    the index both files were made from, such as the
                 installed one: each difference says whose change it is
      --data-base=DATA  the base&apos;s data file
  -h, --help     display this help and exit
      --version  output version information and exit
</source>
        <translation>Aufruf: artidx-compare [OPTION]... [DATEI1 [DATEI2]]
Öffnet das Fenster, das zwei Art-Indexdateien Slot für Slot vergleicht. Mit
zwei Dateien wird verglichen, sobald das Fenster erscheint; mit einer ist sie
die erste Datei; mit mehr die ersten beiden, und es wird gesagt, welche
wegfielen. Sonst füllen die Pfade des letzten gelungenen Vergleichs die Felder.

      --data1=DATEN  die Datendatei von DATEI1, auf deren Bytes die Slots zeigen
      --data2=DATEN  die Datendatei von DATEI2; mit beiden werden auch die
                 Bytes jedes Slots verglichen
      --patch=PATCH  den Patch gegen DATEI1 und ihre Datendatei prüfen: die
                 zweite Seite zeigt, was der Patch aus ihnen machte
      --base=BASIS   der Index, aus dem beide Dateien entstanden, etwa der
                 installierte: jeder Unterschied sagt, wessen Änderung er ist
      --data-base=DATEN  die Datendatei der Basis
  -h, --help     diese Hilfe anzeigen und beenden
      --version  Versionsinformation anzeigen und beenden
</translation>
    </message>
</context>
</TS>
