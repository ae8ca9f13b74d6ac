#pragma once

// The catalogue's text identifiers that the programs look up by themselves, each under a name
// that says what it words (its English text in the comment). Every catalogue that ships words them
// all: tests check that against `texts::kAll`. The gateway's reply codes other than "1" are
// identifiers of this list too (link_protocol.h), which the window shows as their texts.
//
// One list, expanded twice: into the named constants and into `kAll`.

#include <array>
#include <string_view>

// clang-format off
#define ZORVANE_TEXT_IDS(X) \
    /* The window's captions and the grids' column headers. */ \
    X(LibraryLabel,              "326") /* Program library */ \
    X(SearchLabel,               "327") /* Search */ \
    X(DetailsLabel,              "328") /* Program details */ \
    X(CompositionLabel,          "329") /* Complex contents */ \
    X(ProgramColumn,             "330") /* Program */ \
    X(TimeColumn,                "331") /* Time */ \
    X(PauseColumn,               "332") /* Pause */ \
    X(ComplexNameLabel,          "333") /* Complex name */ \
    X(NameColumn,                "334") /* Name */ \
    X(CountColumn,               "335") /* Qty */ \
    X(DurationColumn,            "336") /* Duration */ \
    X(ProgramNameLabel,          "337") /* Name */ \
    X(ShortNameLabel,            "338") /* Short name */ \
    X(DescriptionLabel,          "339") /* Description */ \
    X(ProgramEditorLabel,        "340") /* Custom program */ \
    X(CategoryLabel,             "341") /* Category */ \
    X(NumberColumn,              "342") /* No. */ \
    X(FrequencyColumn,           "343") /* Frequency */ \
    X(SecondsColumn,             "344") /* Time, s */ \
    X(LanguageLabel,             "345") /* Language */ \
    /* Program details, new names, the frequency dialog, time units. */ \
    X(NoDescription,             "8879") /* No description */ \
    X(DetailsProgram,            "8880") /* Program */ \
    X(DetailsStepCount,          "8881") /* Number of frequencies */ \
    X(DetailsFrequencies,        "8882") /* Frequencies */ \
    X(DetailsDescription,        "8883") /* Description */ \
    X(NewComplexName,            "8886") /* New complex */ \
    X(NewProgramName,            "8887") /* New program */ \
    X(NewShortName,              "8888") /* New */ \
    X(UserCategory,              "8889") /* Personal */ \
    X(UserProgram,               "8890") /* User program */ \
    X(AddStepTitle,              "8891") /* Add frequency */ \
    X(FrequencyHz,               "8892") /* Frequency, Hz */ \
    X(StepDuration,              "8893") /* Duration */ \
    X(Seconds,                   "8894") /* sec */ \
    X(Minutes,                   "8895") /* min */ \
    X(Add,                       "8896") /* Add */ \
    X(Close,                     "8897") /* Close */ \
    /* The device dialogs, the new-version prompt, the list's menu; the gateway's reply codes. */ \
    X(Cancel,                    "8899") /* Cancel */ \
    X(Connecting,                "8900") /* Connecting to the device */ \
    X(WaitingForDevice,          "8901") /* Waiting for the device */ \
    X(NoDevice,                  "8902") /* No device found */ \
    X(Device,                    "8903") /* Device */ \
    X(PreparingData,             "8904") /* Preparing data */ \
    X(Sending,                   "8905") /* Sending to the device */ \
    X(WriteFailed,               "8906") /* Writing to the device failed */ \
    X(TransferComplete,          "8907") /* Transfer complete */ \
    X(Verifying,                 "8908") /* Verifying */ \
    X(WrittenToDevice,           "8909") /* Written to the device */ \
    X(Complexes,                 "8916") /* Complexes */ \
    X(DeviceDialogClose,         "8919") /* Close */ \
    X(CanceledByUser,            "8920") /* Cancelled by the user */ \
    X(VerifyFailed,              "8922") /* Verification failed */ \
    X(WrittenSuccessfully,       "8923") /* Written successfully */ \
    X(Hours,                     "8924") /* h */ \
    X(UpdateTitle,               "8925") /* Update */ \
    X(NewVersionAvailable,       "8926") /* A new version of the application is available */ \
    X(Download,                  "8927") /* Download */ \
    X(NewVersionCancel,          "8928") /* Cancel */ \
    X(Reading,                   "9035") /* Reading from the device */ \
    X(ReadingComplete,           "9037") /* Reading complete */ \
    X(ReadFailed,                "9038") /* Reading the device memory failed */ \
    X(DeviceTransferTitle,       "25088") /* Device transfer */ \
    X(EditComplex,               "30474") /* Edit */ \
    X(DeleteComplex,             "30475") /* Delete */ \
    X(DivideByTwo,               "30476") /* Divide time by 2 */ \
    X(DivideByThree,             "30477") /* Divide time by 3 */ \
    X(MoveUp,                    "30478") /* Move up */ \
    X(MoveDown,                  "30479") /* Move down */ \
    X(ExchangeWriteFailed,       "35885") /* The exchange file could not be written */ \
    X(ExchangeReadFailed,        "35886") /* The exchange file could not be read */ \
    X(NoGatewayConnection,       "35887") /* No connection to Gateway */ \
    /* Texts added to the catalogue for the program's messages, tooltips and the session view. */ \
    X(CompositionFull,           "40001") /* The composition holds at most 201 programs; t... */ \
    X(FrequencyRefused,          "40002") /* The frequency must be a positive decimal numb... */ \
    X(DurationRefused,           "40003") /* The duration must be a whole positive number. */ \
    X(UnknownProgramInRow,       "40004") /* Complex "%1", row %2: program %3 is not in th... */ \
    X(DivisorNotWhole,           "40005") /* Complex "%1": the time divisor "%2" is not a ... */ \
    X(RowsNotWritten,            "40006") /* These rows are not written to the device: %1 */ \
    X(NameNotSavable,            "40007") /* The complex "%1" cannot be saved: its name is... */ \
    X(LanguageNotSaved,          "40008") /* The language choice could not be saved: %1 */ \
    X(ValueNotSavable,           "40009") /* The complex "%1" cannot be saved: one of its ... */ \
    X(ComplexTooLongToEdit,      "40010") /* The complex "%1" has more than 201 programs a... */ \
    X(WorkspaceOfAnotherUser,    "40011") /* The folder %1 belongs to another user. Zorvan... */ \
    X(TooManyComplexes,          "40012") /* The device holds at most %1 complexes; the li... */ \
    X(ListTooLarge,              "40013") /* The list needs %1 bytes; the device holds %2.... */ \
    X(DeviceMemoryTooltip,       "40014") /* Device memory: %1 of %2 bytes, %3 of %4 compl... */ \
    X(DeviceMemoryGauge,         "40015") /* %1/%2 KB · %3/%4 */ \
    X(DeviceNotPermitted,        "40016") /* The device was found but this user may not us... */ \
    X(DevicePartlyWritten,       "40017") /* The device may now hold only part of the list... */ \
    X(WorkNotKept,               "40018") /* Your work in progress could not be kept in th... */ \
    X(WorkNotRestored,           "40019") /* The work of the last session could not be res... */ \
    X(UpdatingCatalogue,         "40100") /* Updating the catalogue from %1 … */ \
    X(CatalogueUnwritable,       "40101") /* The catalogue cannot be updated: the workspac... */ \
    X(RefreshBrokenOff,          "40102") /* The update of "%1" was broken off (%2). The l... */ \
    X(RowsNotStored,             "40103") /* %1 entries of "%2" could not be stored in the... */ \
    X(MoreProblems,              "40104") /* … and %1 more; the details list them all. */ \
    X(UserLibraryEntriesIgnored, "40105") /* The catalogue service sent %1 programs for th... */ \
    X(DatabaseReplaced,          "40106") /* The catalogue database was damaged (%1). It w... */ \
    X(ListProblems,              "40107") /* The list holds %1 complexes; %2 problems were... */ \
    X(Session,                   "40150") /* Session */ \
    X(SessionTooltip,            "40151") /* Session: the timeline of the selected complex... */ \
    X(WholeList,                 "40152") /* Whole list */ \
    X(PrintOrPdf,                "40153") /* Print / PDF */ \
    X(SaveAsPdf,                 "40154") /* Save as PDF… */ \
    X(Print,                     "40155") /* Print… */ \
    X(Hertz,                     "40156") /* Hz */ \
    X(TotalTime,                 "40157") /* Total: %1 */ \
    X(DurationOf,                "40158") /* Duration: %1 */ \
    X(StartAt,                   "40159") /* Start: %1 */ \
    X(DateOf,                    "40160") /* Date: %1 */ \
    X(TimeDivisorOf,             "40161") /* Time divisor: %1 */ \
    X(Start,                     "40162") /* Start */ \
    X(FileNotWritten,            "40163") /* The file %1 could not be written. */ \
    X(NotInCatalogue,            "40164") /* not in the catalogue */ \
    X(PrintingFailed,            "40165") /* Printing failed. */ \
    X(WriteListTooltip,          "40200") /* Write the list to the device */ \
    X(ComplexesToWrite,          "40201") /* Complexes to write: %1 (%2 KB of %3 KB) */ \
    X(ListDoesNotFit,            "40202") /* The list does not fit into the device: remove... */ \
    X(ReadListTooltip,           "40203") /* Read the list from the device */ \
    X(DeviceReplacesList,        "40204") /* The complexes in the device replace those in ... */ \
    X(DeviceFillsList,           "40205") /* The complexes in the device fill the list. */ \
    X(OpenListTooltip,           "40206") /* Open a list */ \
    X(SaveListTooltip,           "40207") /* Save the list */ \
    X(AddProgramTooltip,         "40208") /* Add the selected program to the complex */ \
    X(MoveProgramUpTooltip,      "40209") /* Move the program up */ \
    X(MoveProgramDownTooltip,    "40210") /* Move the program down */ \
    X(RemoveProgramTooltip,      "40211") /* Remove the program from the complex */ \
    X(AddComplexTooltip,         "40212") /* Add the complex to the list */ \
    X(EditComplexTooltip,        "40213") /* Edit the selected complex */ \
    X(DeleteComplexTooltip,      "40214") /* Delete the selected complex */ \
    X(SaveProgramTooltip,        "40215") /* Save as your own program */ \
    X(MoveStepUpTooltip,         "40216") /* Move the frequency up */ \
    X(MoveStepDownTooltip,       "40217") /* Move the frequency down */ \
    X(AddStepTooltip,            "40218") /* Add a frequency */ \
    X(DeleteStepTooltip,         "40219") /* Delete the frequency */ \
    X(QtTranslationLocale,       "40220") /* en */ \
    X(PauseMinutesColumn,        "40221") /* Pause, min */
// clang-format on

namespace zorvane::texts {

#define ZORVANE_TEXT_ID_CONSTANT(name, id) inline constexpr char name[] = id;
ZORVANE_TEXT_IDS(ZORVANE_TEXT_ID_CONSTANT)
#undef ZORVANE_TEXT_ID_CONSTANT

#define ZORVANE_TEXT_ID_ENTRY(name, id) std::string_view(id),
inline constexpr std::array kAll{ZORVANE_TEXT_IDS(ZORVANE_TEXT_ID_ENTRY)};
#undef ZORVANE_TEXT_ID_ENTRY

} // namespace zorvane::texts
