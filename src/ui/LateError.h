#pragma once
// An error of work that ended after its command returned, shown as the application shows an error
// a command throws.

#include "engine/EngineError.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <exception>

inline void showLateError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EngineError& e) {
        MessageBox::error(QApplication::activeWindow(), e.message());
    } catch (const std::exception& e) {
        MessageBox::error(QApplication::activeWindow(), QString::fromLocal8Bit(e.what()));
    }
}
