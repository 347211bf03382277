#pragma once

#include "app/subsystems.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "support/testschool.h"

#include <memory>

namespace tavelo::test {

enum class Tables { Loading, Loaded };

// The school in its main window with the director logged in at full rights. The test's own
// connection closes first, so the window reads what the test wrote. With Tables::Loaded the
// window has read its tables before the login; nullptr when it could not.
inline std::unique_ptr<MainWindow> openSchoolWindow(TestSchool &school,
                                                    Tables tables = Tables::Loading)
{
    school.db().close();
    auto window = std::make_unique<MainWindow>(school.folder(), installSubsystems);
    if (tables == Tables::Loaded && !window->database().awaitLoad())
        return nullptr;
    window->session().openSession(QStringLiteral("DIRECTEUR"), RightsLevel::Full);
    return window;
}

} // namespace tavelo::test
