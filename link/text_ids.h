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
    X(NoGatewayConnection,       "35887") /* No connection to Gateway */
// clang-format on

namespace zorvane::texts {

#define ZORVANE_TEXT_ID_CONSTANT(name, id) inline constexpr char name[] = id;
ZORVANE_TEXT_IDS(ZORVANE_TEXT_ID_CONSTANT)
#undef ZORVANE_TEXT_ID_CONSTANT

#define ZORVANE_TEXT_ID_ENTRY(name, id) std::string_view(id),
inline constexpr std::array kAll{ZORVANE_TEXT_IDS(ZORVANE_TEXT_ID_ENTRY)};
#undef ZORVANE_TEXT_ID_ENTRY

} // namespace zorvane::texts
