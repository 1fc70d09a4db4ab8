#pragma once
// The tool bar's pictures by their index in the main image list.

#include <QIcon>

QIcon menuImage(int index);
