/*
 * Keeps the Czech text of each MaintenanceText and builds a message's final wording in two ways.
 * WithArguments first fills the %N markers from the message's arguments. DialogText then puts the
 * file and cause in place of {file} and {cause}. LineText instead takes those marks out, together
 * with the words that join them, and appends the file and cause after the text. Both start from
 * the same filled text, so each text is written once for both the dialog and the command line.
 */
#include "MaintenanceTexts.h"

#include "model/ReportError.h"

namespace {

// QString::replace puts the file or cause into every occurrence of its mark.
const QString fileMark = QStringLiteral("{file}");
const QString causeMark = QStringLiteral("{cause}");

// Returns UTF-8 bytes for TextOf to decode. Spaces and line breaks at either end of a text are
// part of how it joins its neighbours in the dialog.
const char* Text(MaintenanceText text) {
    using T = MaintenanceText;
    switch (text) {
    case T::BackupSaved:
        // Holds both a {file} mark and %1, which are filled at different steps: the argument in
        // WithArguments, and the file in DialogText or LineText.
        return "Záloha byla uložena do souboru {file} (%1).";
    case T::OneFile:
        return "%1 soubor";
    case T::FewFiles:
        return "%1 soubory";
    case T::ManyFiles:
        return "%1 souborů";
    case T::BackupWhileWriting:
        return "Data právě zapisuje jiná kopie programu. Zálohujte prosím znovu za chvíli.";
    case T::BackupItemsRefused:
        return "Záloha nebyla uložena, tyto položky datové složky nelze zálohovat:";
    case T::BackupItem:
        return "\n{file}: {cause}";
    case T::BackupTooManyEntries:
        return "Záloha nebyla uložena: datová složka má víc než %1 složek a souborů, víc, než "
               "záloha pojme.";
    case T::BackupFolderUnopenable:
        return "Zálohu nelze uložit do souboru {file}, jeho složku nelze otevřít: {cause}.";
    case T::BackupIntoData:
        return "Zálohu nelze uložit do datové složky, kterou zálohuje: {file}";
    case T::BackupFileUnwritable:
        return "Zálohu nelze uložit do souboru {file}: {cause}.";
    case T::BackupTimeNotRecorded:
        // The two leading line breaks set this off as a paragraph after the message it follows;
        // LineText's simplified() drops them.
        return "\n\nČas zálohy nelze zapsat do souboru {file}, program proto může připomínat "
               "zálohu, i když byla provedena.";
    case T::LocksWrongKind:
        return "Datová složka nebo její soubor zámků data/store.lock je odkaz nebo jiný druh "
               "souboru, než kam patří.";
    case T::LocksDenied:
        return "Datovou složku nebo její soubor zámků data/store.lock nelze pro přístupová práva "
               "otevřít.";
    case T::DataFolderMissing:
        return "Datová složka chybí.";
    case T::LocksUnusable:
        return "Zámky datové složky (data/store.lock) nelze na tomto disku použít.";
    case T::ArchiveUnopenable:
        return "Soubor zálohy {file} nelze otevřít: {cause}.";
    case T::RestoreWhileRestoring:
        return "Data právě obnovuje jiná kopie programu. Obnovte prosím data znovu za chvíli.";
    case T::RestoreWhileWriting:
        return "Data právě zapisuje jiná kopie programu. Obnovte prosím data znovu za chvíli.";
    case T::RestoreRefused:
        // Ends in two line breaks so that the reason which follows begins a paragraph of its own.
        return "Data nebyla obnovena, současná data zůstala beze změny.\n\n";
    case T::Restored:
        return "Data byla obnovena ze zálohy.";
    case T::OldDataKept:
        // The leading space joins this text to the one before it.
        return " Původní data jsou uložena ve složce %1.";
    case T::RestoredUnconfirmed:
        return "Data byla obnovena ze zálohy, ale disk nepotvrdil, že výměnu složek uložil. Po "
               "výpadku napájení mohou být data opět taková, jaká byla před obnovou; obnovu pak "
               "opakujte.";
    case T::RestoreTimeNotRecorded:
        return "\n\nČas zálohy nelze zapsat do obnovených dat, program proto může připomínat "
               "zálohu dříve.";
    case T::NotRenamable:
        return "Data nelze obnovit: složku data nelze na tomto disku přejmenovat. Zavřete program "
               "na všech počítačích, které složku používají, a obnovu opakujte. Nepomůže-li to, "
               "obnovte data na místním disku a složku data pak na tento disk zkopírujte.";
    case T::SwapCannotFinish:
        return "Obnovu dat ze zálohy přerušenou při výměně složek nelze dokončit, složku nelze "
               "přejmenovat. Obnovená data jsou ve složce %1. Zavřete program na všech "
               "počítačích, které složku používají, a spusťte jej znovu; nepomůže-li to, "
               "přejmenujte složku %1 na data.";
    case T::SwapOldDataNotRenamed:
        return "Data byla obnovena ze zálohy, ale složku %1 s původními daty nelze přejmenovat. "
               "Přejmenujte ji prosím na %2.";
    case T::SwapFinished:
        return "Obnova dat ze zálohy byla přerušena při výměně složek a nyní byla dokončena.";
    case T::SwapUndoneBeforeReplacing:
        return "Obnova dat ze zálohy byla přerušena dříve, než data nahradila; data zůstala, jak "
               "byla. Obnovte je prosím znovu.";
    case T::SwapUndone:
        return "Obnova dat ze zálohy byla přerušena při výměně složek; data zůstala, jak byla. "
               "Obnovte je prosím znovu.";
    case T::SwapFoldersLost:
        return "Obnova dat ze zálohy byla přerušena při výměně složek a složka data ani původní "
               "data ve složce %1 nejsou k nalezení. Obnovte data prosím znovu ze zálohy.";
    case T::SwapUnconfirmed:
        return "\n\nDisk nepotvrdil, že výměnu složek uložil; po výpadku napájení ji program při "
               "příštím spuštění dokončí znovu.";
    case T::RestoreInProgress:
        return "Právě probíhá obnova dat ze zálohy a vyměňuje složku data. Spusťte program znovu, "
               "až obnova skončí.";
    case T::NotABackup:
        return "Soubor není záloha programu Vaskolin.";
    case T::Damaged:
        return "Záloha je poškozená: {file}";
    case T::DamagedAsTheLibrarySays:
        return "Záloha je poškozená nebo neúplná.\nPodrobnosti: {cause}";
    case T::FolderList:
        return "seznam složek";
    case T::NotAllowed:
        return "Záloha obsahuje nepřípustnou položku: {file}";
    case T::TooManyEntries:
        return "Záloha má víc položek, než kolik jich program ukládá.";
    case T::ManifestTooLong:
        return "Seznam souborů zálohy je delší, než jaký program zapisuje.";
    case T::FileTooLong:
        return "Záloha obsahuje soubor delší, než jaký program zapisuje: {file}";
    case T::FileNotListed:
        return "Záloha obsahuje soubor, který není v jejím seznamu: {file}";
    case T::ListedFileMissing:
        return "V záloze chybí soubor ze seznamu: {file}";
    case T::CauseMissing:
        return "neexistuje";
    case T::CauseBusy:
        return "používá ho jiný program";
    case T::CauseLink:
        return "je to symbolický odkaz";
    case T::CauseNotRegularFile:
        return "není to obyčejný soubor";
    case T::CauseDenied:
        return "přístup odepřen";
    case T::CauseDiskError:
        return "chyba disku";
    case T::CauseFileNotFolder:
        return "je to soubor, ne složka";
    case T::CauseFolderNotFile:
        return "je to složka, ne soubor";
    case T::CauseDeviceNotFolder:
        return "je to zařízení, roura nebo soket, ne složka";
    case T::CauseDeviceNotFile:
        return "je to zařízení, roura nebo soket, ne soubor";
    case T::CauseFolderUnreadable:
        return "obsah složky nelze přečíst";
    case T::CauseTooLong:
        return "je delší, než jaký program zapisuje";
    case T::FindingTornRecordFile:
        return "Soubor záznamů nemá délku celých záznamů: {file}";
    case T::FindingMissingDirectory:
        return "Záznam odkazuje na chybějící složku: {file}";
    case T::FindingMissingFile:
        return "Záznam odkazuje na chybějící soubor: {file}";
    case T::FindingOrphan:
        return "Na soubor nebo složku neodkazuje žádný záznam: {file}";
    case T::FindingLeftover:
        return "Zbytek přerušeného zápisu: {file}";
    case T::FindingImpossibleSampleFile:
        return "Soubor vzorků nemožné délky: {file}";
    case T::FindingImpossibleNotesFile:
        return "Soubor poznámek nemožné délky: {file}";
    case T::FindingWrongKind:
        return "Odkaz nebo jiný druh souboru, než kam patří: {file}";
    case T::FindingLooseMode:
        return "Přístupová práva %1 místo %2: {file}";
    case T::FindingUnreadableRecordFile:
        return "Soubor záznamů nelze přečíst, a proto nebylo posouzeno, na co odkazuje: {file}";
    case T::FindingBusyRecordFile:
        return "Soubor záznamů právě používá jiná kopie programu, a proto nebylo posouzeno, na co "
               "odkazuje: {file}";
    case T::FindingUnreadableFolder:
        return "Složku nelze přečíst, a proto nebyl posouzen její obsah: {file}";
    case T::FindingTwinIsRecordFile:
        return "Záložní kopie není samostatný soubor, jen druhé jméno souboru záznamů: {file}";
    case T::FindingLocksUnusable:
        return "Zámky datové složky nelze použít, a proto nebyla data dále kontrolována: {file}";
    case T::FindingUnfinishedMove:
        return "Přesun pacienta k jinému lékaři nebyl dokončen: {file}";
    case T::FindingPatientAtTwoDoctors:
        // This text takes three arguments, so WithArguments fills them one by one. In CheckMoves
        // they are the birth number and then the two doctors' logins.
        return "Pacient %1 je v evidenci dvou lékařů, %2 a %3: {file}";
    case T::ReasonNotAFolder:
        return "data/karantena není složka";
    case T::ReasonNoQuarantine:
        return "složku data/karantena nelze vytvořit ani otevřít";
    case T::ReasonFolderInUse:
        return "jiná kopie programu v ní právě zapisuje; opakujte opravu za chvíli";
    case T::ReasonNotMoved:
        return "přesun do složky data/karantena se nezdařil";
    case T::ReasonModeUnchangeable:
        return "přístupová práva nelze změnit (patří jinému uživateli, nebo je disk jen pro čtení)";
    case T::ReasonWriting:
        return "jiná kopie programu právě zapisuje; opakujte opravu za chvíli";
    case T::ReasonLocksUnusable:
        return "zámky datové složky (data/store.lock) nelze použít";
    case T::ReasonTwinUnwritable:
        return "samostatnou záložní kopii nelze zapsat";
    case T::ReasonRecordsUnchanged:
        return "oprava záznamy nemění; chybějící nebo poškozená data vrátí jen obnovení ze zálohy";
    case T::ReasonStandsInPlace:
        return "stojí na místě souboru nebo složky programu; odstraňte jej ručně";
    case T::ReasonUnreadable:
        return "nelze číst; zkontrolujte vlastníka, přístupová práva a disk";
    case T::ReasonInUse:
        return "jiná kopie programu jej právě používá; opakujte kontrolu za chvíli";
    case T::ReasonNoLocks:
        return "bez zámků nelze bezpečně opravovat; soubor data/store.lock musí být obyčejný "
               "soubor s právy 0600";
    case T::ReasonFailed:
        return "oprava se nezdařila";
    case T::ReasonMoveMarkUnreadable:
        return "záznam o přesunu nelze přečíst; pacienta ponechte u obou lékařů a rozhodněte ručně";
    case T::ReasonMoveDoctorMissing:
        return "lékař, od kterého nebo ke kterému se pacient přesouval, už není v evidenci";
    case T::ReasonMoveNotFinished:
        return "přesun nelze dokončit; opakujte opravu za chvíli";
    }
    // Reached only for a value outside the enum, such as one cast from a number; TextOf then gives
    // an empty text.
    return "";
}

// The text of the message's code with its arguments in place.
QString WithArguments(const MaintenanceMessage& message) {
    // A message of the error table takes its text from ErrorText, and a maintenance message takes
    // its text from TextOf. The rest of the build is the same for both.
    QString text = std::visit(
        [](auto code) {
            if constexpr (std::is_same_v<decltype(code), ErrorCode>) {
                return ErrorText(code);
            } else {
                return TextOf(code);
            }
        },
        message.code);
    const QStringList& arguments = message.arguments;
    // One pass for two: an argument's own "%2" stays as it is.
    if (arguments.size() == 2) {
        return text.arg(arguments[0], arguments[1]);
    }
    // Each call fills the lowest-numbered marker left. With no arguments the text stays as it is,
    // and with one argument %1 is filled; for example "%1 soubor" with "1" gives "1 soubor".
    for (const QString& argument : arguments) {
        text = text.arg(argument);
    }
    return text;
}

// Takes the mark out of the text with what joins it to the text before it.
void TakeOut(QString& text, const QString& mark) {
    // Only the first occurrence of the mark is taken out; a text without the mark is left
    // unchanged.
    const qsizetype at = text.indexOf(mark);
    if (at < 0) {
        return;
    }
    qsizetype from = at;
    // A ": " before the mark goes with it; otherwise one space or line break does. For example, "X
    // {file}: {cause}." becomes "X: {cause}." and then "X.".
    if (text.mid(0, at).endsWith(QLatin1String(": "))) {
        // mid(0, at) ends with those two characters, so from stays at 0 or above.
        from -= 2;
    } else if (from > 0 && text[from - 1].isSpace()) {
        from -= 1;
    }
    // Removes everything from the joining characters through the end of the mark. For BackupItem's
    // "\n{file}: {cause}", this leaves ": {cause}" and then nothing.
    text.remove(from, at + mark.size() - from);
}

} // namespace

// The texts are UTF-8 literals, Czech letters included, so they are decoded as UTF-8.
QString TextOf(MaintenanceText text) {
    return QString::fromUtf8(Text(text));
}

QString DialogText(const MaintenanceMessage& message) {
    // Arguments are filled first, then every {file} and {cause}. A text without a mark shows
    // nothing of the file or cause it was given.
    QString text = WithArguments(message);
    text.replace(fileMark, message.file);
    text.replace(causeMark, message.cause);
    return text;
}

QString LineText(const MaintenanceMessage& message) {
    // Take BackupFileUnwritable with the file "z.zip" and the cause "c". It loses " {file}" and
    // then ": {cause}", keeps its final period until the chop below, and ends as its text without
    // that period followed by ": z.zip: c".
    QString text = WithArguments(message);
    TakeOut(text, fileMark);
    TakeOut(text, causeMark);
    // simplified() trims both ends and turns each run of spaces and line breaks inside into one
    // space. So leading paragraph breaks and the line breaks of longer texts do not split the
    // line.
    text = text.simplified();
    QStringList after;
    for (const QString& part : {message.file, message.cause}) {
        if (!part.isEmpty()) {
            after << part;
        }
    }
    // With neither a file nor a cause, the text keeps its final period.
    if (after.isEmpty()) {
        return text;
    }
    // One final period is dropped so that ": file" does not follow the end of a sentence.
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    // An empty text, which is what BackupItem's becomes, leaves just "file: cause".
    if (!text.isEmpty()) {
        after.prepend(text);
    }
    return after.join(QStringLiteral(": "));
}
