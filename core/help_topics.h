// The designer's help topics: each page of LUMIEDIT.HLP by what it explains, under the number its
// category has in the help source. Core holds them because its reports name them too.
#pragma once

#include <cstdint>

namespace core {

// A help category of the designer's help file; None stands for "no page".
enum class HelpTopic : int16_t {
    None = 0,
    MenuBar = 1,
    OpenPresentation = 3,
    ClosePresentation = 4,
    NewPresentation = 5,
    SavePresentation = 6,
    SaveAs = 7,
    NewSlide = 10,
    DeleteSlide = 11,
    SelectSlide = 12,
    FirstSlide = 13,
    SelectControl = 15,
    NewControl = 16,
    DeleteControl = 17,
    PositionControl = 18,
    LinkControl = 19,
    AdjustColours = 21,
    OverwriteFile = 24,
    NormalTextColour = 25,
    BoldTextColour = 26,
    MenuGraphicsColour = 27,
    HighlightForeground = 28,
    HighlightBackground = 29,
    ErrorTextColour = 30,
    UnselectableColour = 31,
    NotEnoughMemory = 32,
    NoGraphicsMode = 33,
    CannotCreateFile = 34,
    Welcome = 35,
    HelpKeyNotFound = 36,
    SaveSettings = 37,
    FileChooser = 38,
    ViewSlide = 39,
    TestShow = 40,
    FileNotFound = 41,
    OneTimedControl = 43,
    CompiledFile = 44,
    Quit = 45,
    ExternalCommand = 46,
    DelayTime = 47,
    FileName = 48,
    SlideIsJumpedTo = 49,
    SaveChanges = 50,
    SlidesAndControls = 100,
};

// Every topic above except None, so that a test can hold each one against the help file.
inline constexpr HelpTopic kHelpTopics[] = {
    HelpTopic::MenuBar,
    HelpTopic::OpenPresentation,
    HelpTopic::ClosePresentation,
    HelpTopic::NewPresentation,
    HelpTopic::SavePresentation,
    HelpTopic::SaveAs,
    HelpTopic::NewSlide,
    HelpTopic::DeleteSlide,
    HelpTopic::SelectSlide,
    HelpTopic::FirstSlide,
    HelpTopic::SelectControl,
    HelpTopic::NewControl,
    HelpTopic::DeleteControl,
    HelpTopic::PositionControl,
    HelpTopic::LinkControl,
    HelpTopic::AdjustColours,
    HelpTopic::OverwriteFile,
    HelpTopic::NormalTextColour,
    HelpTopic::BoldTextColour,
    HelpTopic::MenuGraphicsColour,
    HelpTopic::HighlightForeground,
    HelpTopic::HighlightBackground,
    HelpTopic::ErrorTextColour,
    HelpTopic::UnselectableColour,
    HelpTopic::NotEnoughMemory,
    HelpTopic::NoGraphicsMode,
    HelpTopic::CannotCreateFile,
    HelpTopic::Welcome,
    HelpTopic::HelpKeyNotFound,
    HelpTopic::SaveSettings,
    HelpTopic::FileChooser,
    HelpTopic::ViewSlide,
    HelpTopic::TestShow,
    HelpTopic::FileNotFound,
    HelpTopic::OneTimedControl,
    HelpTopic::CompiledFile,
    HelpTopic::Quit,
    HelpTopic::ExternalCommand,
    HelpTopic::DelayTime,
    HelpTopic::FileName,
    HelpTopic::SlideIsJumpedTo,
    HelpTopic::SaveChanges,
    HelpTopic::SlidesAndControls,
};

// The topic's category number, as the help calls and the help file take it.
constexpr int16_t help_number(HelpTopic topic) {
    return static_cast<int16_t>(topic);
}

} // namespace core
