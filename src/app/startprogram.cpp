#include "app/startprogram.h"

#include <QApplication>

namespace tavelo {

int StartProgram(QApplication &app, const Invocation &)
{
    return app.exec();
}

} // namespace tavelo
