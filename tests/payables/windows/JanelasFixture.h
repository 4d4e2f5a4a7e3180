#pragma once

#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "tests/payables/core/PayablesFixture.h"
#include "tests/support/OnModal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QWidget;

namespace korva::test {

// The list window driven the way the entry-invoice window drives it: created for one action, never
// shown, its detail window shown modally on the list's record.
class JanelasFixture : public PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        janela.reset(korva::payables::TF_Titulo_Pagar::create());
        detalhe = janela->F_Titulo_Pagar_Detalhe;
    }
    void TearDown() override
    {
        janela.reset();
        PayablesFixture::TearDown();
    }
    // Opens the list for one title (1 and an insert: a new one).
    dataset::Query &abre(const QVariant &chave)
    {
        korva::payables::PreparaTituloPagar(*janela->Q_TituloPagar, chave);
        janela->Q_TituloPagar->Open();
        return *janela->Q_TituloPagar;
    }
    // Shows the detail window over the list's record `q` modally, runs `acao` while it is on screen and closes
    // it (a record left in edit is cancelled).
    void mostraDetalhe(dataset::Query &q, const std::function<void(QWidget *)> &acao)
    {
        int vistas = 0;
        test::onModal(
            [&](QWidget *w) {
                acao(w);
                if (q.State() != dataset::dsBrowse)
                    q.Cancel();
                detalhe->close();
            },
            &vistas);
        detalhe->ShowModal();
        EXPECT_EQ(vistas, 1);
    }
    QVariant armazenado(const char *coluna, int chave)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K").arg(QLatin1String(coluna)),
                         {{QStringLiteral("K"), chave}});
    }

    std::unique_ptr<korva::payables::TF_Titulo_Pagar> janela;
    korva::payables::TF_Titulo_Pagar_Detalhe *detalhe = nullptr;
};

} // namespace korva::test
