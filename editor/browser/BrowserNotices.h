#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What the browser tells the user, in its box with OK alone, when a save, a delete or a star did
    not happen, or happened but not all as asked, and what the disk did not confirm when no one
    could be told at the time. A refused name is told by the name rule's own reason
    (describePresetNameProblem). */
enum class BrowserNotice
{
    saveFileChanged,
    saveNameTaken,
    saveMovedNameTaken,
    saveCannotWrite,
    saveDiskFull,
    saveDiskError,
    saveNotDurable,
    saveOlderCopyKept,
    saveOlderCopyChanged,
    deleteFileChanged,
    deleteAlreadyGone,
    deleteRefused,
    deleteDiskFull,
    deleteDiskError,
    deleteNotDurable,
    favouriteNotStored,
    favouriteDiskFull,
    favouriteDiskError,
    favouriteNotDurable,
    presetFoldersNotDurable,
    settingsNotDurable,
    presetFoldersAndSettingsNotDurable
};

/** The words of a notice. */
juce::String noticeText (BrowserNotice notice);

/** Every text the browser's box with OK may show: each notice's, and each reason of the name
    rule. One list, so that each can be measured against the box at every size of the editor. */
std::vector<juce::String> allNoticeTexts();
