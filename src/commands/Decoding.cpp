/*
 * Gives each sequence kind and problem kind the fixed word that text and JSON output share, and
 * says which sequence kinds set stored settings.
 */
#include "commands/Decoding.h"

const char *sequenceKindName(SequenceKind kind)
{
    switch (kind) {
    case SequenceKind::MainString:
        return "main-string";
    case SequenceKind::GeneralString:
        return "general-string";
    case SequenceKind::HeadString:
        return "head-string";
    case SequenceKind::MixedString:
        return "mixed-string";
    case SequenceKind::EmptyString:
        return "empty-string";
    case SequenceKind::FramingRestore:
        return "framing-restore";
    case SequenceKind::Restart:
        return "restart";
    case SequenceKind::LooseItems:
        return "loose-items";
    case SequenceKind::TestLabel:
        return "test-label";
    case SequenceKind::InformationPage:
        return "information-page";
    case SequenceKind::Calibration:
        return "calibration";
    // Unknown leaves the switch so that the return after it covers this kind and any value outside
    // the enum.
    case SequenceKind::Unknown:
        break;
    }
    return "unknown";
}

const char *problemKindName(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::UnknownCode:
        return "unknown-code";
    case ProblemKind::UnknownValue:
        return "unknown-value";
    case ProblemKind::MalformedEscape:
        return "malformed-escape";
    case ProblemKind::CutOff:
        return "cut-off";
    case ProblemKind::NonAsciiDigit:
        return "non-ascii-digit";
    case ProblemKind::Overlong:
        return "overlong";
    case ProblemKind::NulByte:
        return "nul-byte";
    case ProblemKind::MissingHeader:
        // MissingHeader, the last problem kind, and any value outside the enum both get the word
        // after the switch.
        break;
    }
    return "missing-header";
}

bool carriesSettings(SequenceKind kind)
{
    switch (kind) {
    case SequenceKind::MainString:
    case SequenceKind::GeneralString:
    case SequenceKind::HeadString:
    case SequenceKind::MixedString:
    case SequenceKind::FramingRestore:
    case SequenceKind::LooseItems:
        return true;
    // EmptyString, Restart, TestLabel, InformationPage, Calibration and Unknown come here, since
    // none of them sets a stored setting.
    default:
        return false;
    }
}
