#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What the browser tells the user, in its box with OK alone, when a save, a delete or a star did
    not happen. A refused name is told by the name rule's own reason (describePresetNameProblem). */
enum class BrowserNotice
{
    saveFileChanged,
    saveNameTaken,
    saveCannotWrite,
    saveDiskFull,
    saveDiskError,
    deleteFileChanged,
    deleteAlreadyGone,
    deleteRefused,
    deleteDiskFull,
    deleteDiskError,
    favouriteNotStored,
    favouriteDiskFull,
    favouriteDiskError
};

/** The words of a notice. */
juce::String noticeText (BrowserNotice notice);

/** Every text the browser's box with OK may show: each notice's, and each reason of the name
    rule. One list, so that each can be measured against the box at every size of the editor. */
std::vector<juce::String> allNoticeTexts();
