// The Enter key in a window with an Enter rule: a control with its own Enter handler runs it first (a keyboard
// bar-code reader's Enter applies the code it typed), then the rule moves the focus on unless the handler
// refused; a window without a rule lets the control's handler run all the same.
#include "forms/kit/FormKit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace korva;

namespace {

struct Janela
{
    QWidget form;
    QLineEdit *codigo = nullptr;
    QLineEdit *proximo = nullptr;
    explicit Janela(bool comRegra)
    {
        auto *l = new QVBoxLayout(&form);
        codigo = new QLineEdit(&form);
        proximo = new QLineEdit(&form);
        l->addWidget(codigo);
        l->addWidget(proximo);
        if (comRegra)
            forms::installEnterRule(&form, forms::EnterRule::Filter);
        form.show();
        form.activateWindow();
        QApplication::processEvents();
        codigo->setFocus();
        QApplication::processEvents();
    }
};

TEST(TeclaEnter, TheControlsOwnHandlerRunsBeforeTheRuleMovesOn)
{
    const struct
    {
        const char *caso;
        bool comRegra, aceita;
        int chamadas;
        bool focoSegue;
    } casos[] = {
        {"rule, handler accepts: it runs once, the focus moves on", true, true, 1, true},
        {"rule, handler refuses: it runs once, the focus stays", true, false, 1, false},
        {"no rule: the handler runs once, the focus stays where Qt keeps it", false, true, 1, false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        Janela j(k.comRegra);
        ASSERT_TRUE(j.codigo->hasFocus());
        int chamadas = 0;
        QString visto;
        forms::onEnterKey(j.codigo, [&] {
            ++chamadas;
            visto = j.codigo->text();
            return k.aceita;
        });
        QTest::keyClicks(j.codigo, QStringLiteral("23791556100002959781172090017589645104030050"));
        QTest::keyClick(j.codigo, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(chamadas, k.chamadas);
        EXPECT_EQ(visto, QStringLiteral("23791556100002959781172090017589645104030050")) << "the handler sees every digit typed";
        EXPECT_EQ(j.proximo->hasFocus(), k.focoSegue);
        // Other keys do not run it.
        j.codigo->setFocus();
        QTest::keyClick(j.codigo, Qt::Key_Tab);
        QTest::keyClick(j.codigo, Qt::Key_A);
        EXPECT_EQ(chamadas, k.chamadas);
    }
}

// Without a handler the rule alone moves on, as before.
TEST(TeclaEnter, WithoutAHandlerTheRuleMovesOn)
{
    Janela j(true);
    QTest::keyClick(j.codigo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(j.proximo->hasFocus());
}

} // namespace
