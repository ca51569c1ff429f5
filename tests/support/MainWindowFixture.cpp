// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "SpinEdit.h"
#include "Unit2.h"

// Builds a fresh main window before a test function and takes it down after it. The Recorder is
// created before the window and destroyed after it, so it is there for the window's whole life.
MainWindowFixture::MainWindowFixture(Description description) : m_description(description) {}

MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::init() {
    m_dialogs = std::make_unique<gui::dialogs::Recorder>();
    m_form1 = std::make_unique<TForm1>(kTable);
    if (m_description == Description::Attached) {
        m_form2 = new TForm2(m_form1.get());
        m_form1->SetDescriptionWindow(m_form2);
    }
    m_form1->show();
    m_form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form1.get()));
    ClickInto(Child<gui::SpinEdit>("pet_level"));
    QTRY_VERIFY(Child<gui::SpinEdit>("pet_level")->hasFocus());
}

void MainWindowFixture::cleanup() {
    m_form1.reset(); // and the description window with it
    // Deleting m_form1 has deleted its child too, so the old pointer would dangle.
    m_form2 = nullptr;
    m_dialogs.reset();
}
