#pragma once
// Where a large saved form goes piece by piece, in order, so that it is never held whole.

#include <QByteArrayView>
#include <functional>

using ByteSink = std::function<void(QByteArrayView bytes)>;
