#pragma once
// Where a dialog opens: centred on the window that opened it, or on the screen when that would leave it.

class QWidget;

void centreOnOwner(QWidget* dialog, const QWidget* owner);
