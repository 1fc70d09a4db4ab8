#pragma once
// The clip viewer (tc1: the clip, its comments and the Web Browser tab) as the engine sees it.

#include <QString>

class ClipEditorView;

class ClipViewerView
{
public:
    virtual ~ClipViewerView() = default;

    // Creates the embedded browser in its tab; false (and the tab removed) when there is none.
    virtual bool CreateWebBrowser() = 0;
    virtual bool webTabShown() const = 0;
    virtual QString browserLocation() const = 0;
    // The editor and the comments, read-only while keys are sent so a stray Ctrl+V changes nothing.
    virtual void setEditorsReadOnly(bool readOnly) = 0;
    // The editor on the Clip tab.
    virtual ClipEditorView& editor() = 0;
};
