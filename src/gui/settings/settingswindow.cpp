/*
 * Builds one page per factory and stacks them beside a list of titles kept in step with the stack.
 * Saving collects the values of every page in order and stops at the first page that refuses,
 * showing that page. The values are written in one step, and the dialog is accepted only when the
 * write succeeds.
 */
#include "gui/settings/settingswindow.h"

#include "gui/settings/settingstexts.h"
#include "gui/widgets/messages.h"
#include "ui_settingswindow.h"

namespace tavelo {

SettingsWindow::SettingsWindow(Database &db, const std::vector<SettingsPages::Page> &pages,
                               QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::SettingsWindow>())
    , m_settings(db)
{
    m_ui->setupUi(this);
    for (const SettingsPages::Page &entry : pages) {
        std::unique_ptr<SettingsPage> page = entry.make(m_settings);
        // A factory may return no page; it is skipped, so list, stack and m_pages keep matching
        // indexes.
        if (!page)
            continue;
        page->setAccessibleName(entry.title);
        m_pages.push_back(page.get());
        // The stack takes ownership; m_pages keeps a plain pointer for values().
        m_ui->pageStack->addWidget(page.release());
        m_ui->pageList->addItem(entry.title);
    }
    connect(m_ui->pageList, &QListWidget::currentRowChanged, this, &SettingsWindow::showPage);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &SettingsWindow::SaveSettings);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // With no page there is nothing to save, and the title says so.
    m_ui->saveButton->setEnabled(!m_pages.empty());
    if (m_pages.empty())
        m_ui->pageTitle->setText(settingstexts::NoPage);
    else
        m_ui->pageList->setCurrentRow(0);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::showPage(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    m_ui->pageStack->setCurrentIndex(index);
    m_ui->pageTitle->setText(m_ui->pageList->item(index)->text());
    // Guarded so a call from currentRowChanged does not set the row again.
    if (m_ui->pageList->currentRow() != index)
        m_ui->pageList->setCurrentRow(index);
}

SettingsPage *SettingsWindow::page(int index) const
{
    return index >= 0 && index < pageCount() ? m_pages[size_t(index)] : nullptr;
}

void SettingsWindow::SaveSettings()
{
    SettingValues all;
    for (int i = 0; i < pageCount(); ++i) {
        SettingValues values;
        QString refusal;
        if (!m_pages[size_t(i)]->values(&values, &refusal)) {
            showPage(i);
            Messages::warning(this, refusal);
            return;
        }
        // Values gather across pages and are written only after every page has accepted, so a
        // refusal writes nothing.
        all += values;
    }
    const Outcome outcome = m_settings.setValues(all);
    if (!outcome.isDone()) {
        Messages::critical(this, settingstexts::SaveFailed.arg(outcome.text()));
        return;
    }
    accept();
}

} // namespace tavelo
