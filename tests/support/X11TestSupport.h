#pragma once
// Helpers for tests on a real X server: other programs, waiting on the event loop.

#include <QByteArray>
#include <QStringList>
#include <functional>

// Runs a program to its end while the event loop keeps answering the X server; its stdout.
QByteArray runWithEvents(const QString& program, const QStringList& arguments, const QByteArray& input = {});
// xclip takes the CLIPBOARD selection with one type; it keeps it in the background.
void xclipOffer(const QString& type, const QByteArray& content);
QByteArray xclipRead(const QString& type);
// Lets events run until the condition holds; false after the time-out.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
void pumpFor(int milliseconds);
