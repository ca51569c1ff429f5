// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as each of its suites starts a test: built over kTable,
// shown and active, the focus clicked into the pet's level, and every dialog
// recorded instead of shown. A suite derives from it; Qt Test finds init()
// and cleanup() through the meta-object and runs them around each test
// function of the suite.
#pragma once

#include "Dialogs.h"
#include "UiTestSupport.h"
#include "Unit1.h"

#include <QObject>

#include <memory>

class MainWindowFixture : public QObject {
    Q_OBJECT

  protected:
    // Whether the main window is given its description window ("Описание"),
    // as the program gives it.
    enum class Description { Attached, None };

    explicit MainWindowFixture(Description description = Description::Attached);
    ~MainWindowFixture() override;

    template <class Widget> Widget *Child(const char *name) const {
        return NamedChild<Widget>(*m_form1, name);
    }

    std::unique_ptr<TForm1> m_form1;
    TForm2 *m_form2 = nullptr; // a child of m_form1; none without a description
    std::unique_ptr<gui::dialogs::Recorder> m_dialogs;

  private slots:
    void init();
    void cleanup();

  private:
    const Description m_description;
    ModalWatchdog m_watchdog;
};
