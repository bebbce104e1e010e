/*
 * Maps each BrowserNotice to fixed wording through one table, and gathers every text the browser's
 * OK box may show: the table's texts in table order, followed by each non-empty reason the preset
 * name rule gives.
 */
#include "editor/browser/BrowserNotices.h"

#include "presets/PresetNames.h"


namespace
{
// One table row pairs a notice with its words, held as a string literal.
struct NoticeWords
{
    BrowserNotice notice;
    const char* text;
};

// One row per notice; allNoticeTexts() measures them all.
constexpr NoticeWords notices[] = {
    { BrowserNotice::saveFileChanged, "Not saved: the preset's file changed since it was loaded. Save again to replace it." },
    { BrowserNotice::saveNameTaken, "Not saved: another preset was saved under this name meanwhile. Save again to replace it." },
    { BrowserNotice::saveMovedNameTaken, "Not saved: the Presets folder already holds a file of this preset's name. Save it under another name." },
    { BrowserNotice::saveCannotWrite, "Not saved: the preset folder cannot be written." },
    { BrowserNotice::saveDiskFull, "Not saved: the disk is full." },
    { BrowserNotice::saveDiskError, "Not saved: the disk could not be written." },
    { BrowserNotice::saveNotDurable, "Saved, but the disk did not confirm it: the preset may not survive a power loss." },
    { BrowserNotice::saveOlderCopyKept, "Saved. Its older file outside the Presets folder could not be removed, and stays there." },
    { BrowserNotice::saveOlderCopyChanged, "Saved. Its older file outside the Presets folder changed since it was loaded, and stays there." },
    { BrowserNotice::deleteFileChanged, "Not deleted: the preset's file changed since it was loaded. Delete again to delete it." },
    { BrowserNotice::deleteAlreadyGone, "The preset was already deleted." },
    { BrowserNotice::deleteRefused, "The preset could not be deleted." },
    { BrowserNotice::deleteDiskFull, "Not deleted: the disk is full." },
    { BrowserNotice::deleteDiskError, "Not deleted: the disk could not be written." },
    { BrowserNotice::deleteNotDurable, "Deleted, but the disk did not confirm it: the preset may come back after a power loss." },
    { BrowserNotice::favouriteNotStored, "Not stored: the settings file cannot be written." },
    { BrowserNotice::favouriteDiskFull, "Not stored: the disk is full." },
    { BrowserNotice::favouriteDiskError, "Not stored: the disk could not be written." },
    { BrowserNotice::favouriteNotDurable, "Stored, but the disk did not confirm it: the change may not survive a power loss." },
    { BrowserNotice::presetFoldersNotDurable, "The preset folders were made, but the disk did not confirm it: they may not survive a power loss." },
    { BrowserNotice::settingsNotDurable, "The settings file was written, but the disk did not confirm it: the change may not survive a power loss." },
    { BrowserNotice::presetFoldersAndSettingsNotDurable,
      "The preset folders and the settings file were written, but the disk did not confirm it: they may not survive a power loss." },
};

// Far more than the name rule has: its reasons are found by asking each number in turn.
constexpr int nameProblemsAtMost = 64;
} // namespace

juce::String noticeText (BrowserNotice notice)
{
    // The table is searched linearly. A notice without a row stops a debug build at the assertion
    // and otherwise yields an empty string, so every enumerator needs a row.
    for (const auto& row : notices)
        if (row.notice == notice)
            return row.text;

    jassertfalse;
    return {};
}

std::vector<juce::String> allNoticeTexts()
{
    // The list is built fresh on each call.
    std::vector<juce::String> texts;

    for (const auto& row : notices)
        texts.emplace_back (row.text);

    // Each number from 0 to 63 is cast to a PresetNameProblem and asked for its reason. Numbers
    // whose reason is empty are left out, so nothing is listed for them.
    for (int problem = 0; problem < nameProblemsAtMost; ++problem)
        if (const auto reason = describePresetNameProblem (static_cast<PresetNameProblem> (problem)); reason.isNotEmpty())
            texts.push_back (reason);

    return texts;
}
