#include "ui/Commands.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLocale>

#include <new>
#include <string_view>

#include "core/Fault.h"
#include "texts/TestiCampi.h"
#include "ui/LongSteps.h"
#include "ui/Messages.h"

namespace varenko::ui {

bool runCommand(QWidget* parent, const std::function<void()>& command) {
    std::string_view message;
    try {
        try {
            command();
            return true;
        } catch (const std::bad_alloc&) {
            // Memory the system would not give anywhere else a command asked
            // for it (the sampler's arrays are the sampling's own fault).
            throw Fault(FaultKind::OutOfMemory);
        }
    } catch (const Fault& fault) {
        message = FaultMessage(fault.kind());
    } catch (const Cancelled&) {
        return false;
    }
    messenger(parent)(message);
    return false;
}

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

std::string decimalSeparator() { return QLocale().decimalPoint().toStdString(); }

}  // namespace varenko::ui
