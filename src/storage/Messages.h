#pragma once
// The program's messages by number: the text file holds their texts, and the number's range fixes
// the buttons (below 100 OK; 100-199 Yes and No; 200 and up OK and Cancel). Rules, sequences and
// windows name the numbers here.

namespace msg {

inline constexpr int FileNotFound = 2;          // Open: the chosen file does not exist
inline constexpr int NotANumber = 10;           // a number field left with no number in it
inline constexpr int SendFailed = 22;           // sending to the chosen port failed
inline constexpr int NoPrinterTypes = 27;       // no printer-type profile beside the program
inline constexpr int TakesEffectAtRestart = 34; // sent without the restart command
inline constexpr int ReplaceFile = 101;         // Save: the chosen file exists
inline constexpr int ResetMain = 105;           // the main window's settings to the profile's
inline constexpr int ResetAdvanced = 106;       // the advanced settings to the profile's
inline constexpr int RewindFullAboveMaximum = 110;
inline constexpr int RewindHighAboveFull = 111;
inline constexpr int RibbonLowAboveMaximum = 112;
inline constexpr int RibbonOutAboveLow = 113;
inline constexpr int ApplyAdvanced = 121;    // send all the advanced settings?
inline constexpr int ApplyHead = 122;        // send the print head settings?
inline constexpr int CloseWithChanges = 124; // the program ends with changes not applied
inline constexpr int CloseAdvancedWithChanges = 125;
inline constexpr int BelowMinimum = 201;
inline constexpr int AboveMaximum = 202;

// What showing a message returns: the left button (OK or Yes), or anything else (the right button,
// the close box).
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;

} // namespace msg
