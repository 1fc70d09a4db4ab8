#pragma once
// A window as the platform layer names it: an integer id, 0 for none.

#include <QtGlobal>

using WindowHandle = quint64;
