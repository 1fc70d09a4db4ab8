#pragma once
// What the category operations need of the main window besides the tree: the clip list, the dialogs and
// message boxes, and the store operation for clips the program makes itself. TfrmMain implements it.

#include <QString>

// A text clip made by the program, stored the way a capture stores one.
struct ProgramTextClip
{
    QString Content; // the text that goes into EditCache before the clip is stored
    QString Name;
    QString Size; // decimal text
    QString Window;
    QString Type;
    QString URL;
    QString CatID; // decimal ROWID text
    QString Notes;
    bool Prompt = false;
};

class CategoryView
{
public:
    virtual ~CategoryView() = default;

    // The clip list: reloads it for the focused node's category (the top node's when none is focused).
    virtual void LoadClipList() = 0;
    virtual int clipListCount() const = 0;
    // Selects the list's first item and shows that clip.
    virtual void selectFirstClip() = 0;
    // Empties the list and forgets the last shown row.
    virtual void clearClipList() = 0;

    // The category-name dialog, with startText in its name box: the accepted name, or "" when cancelled.
    virtual QString ShowCategoryNameDialog(const QString& startText) = 0;
    // An information box with OK.
    virtual void ShowInformation(const QString& text) = 0;
    // A warning box with Yes and No; true for Yes.
    virtual bool AskWarningYesNo(const QString& text) = 0;
    // A plain message box with OK.
    virtual void ShowMessage(const QString& text) = 0;

    // Puts the content into EditCache and stores it with AddClip and the clip's other arguments.
    virtual void AddTextClip(const ProgramTextClip& clip) = 0;
};
