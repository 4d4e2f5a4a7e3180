#pragma once

// The module over the invoices of NotaEntradaFixture.h on the backend under test, with the list window
// created as the host creates it and the detail window it owns. A suite puts its own rows in `dados()`,
// which runs before the module loads; every dialog a test did not script fails the test.
#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include <functional>
#include <memory>

namespace korva::test {

class DetalheNotaFixture : public ::testing::Test
{
protected:
    virtual void dados() {}

    void SetUp() override
    {
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        db = freshDatabase();
        host = db.connection.get();
        host->session().setServerClockOverride(kHoje);
        insereNotasDaLista(*host);
        // The companies are in Brazil: an item carries an IPI and a PIS/COFINS situation of entry. A new item
        // takes PIS/COFINS 70; an item without IPI is given 03.
        host->execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
                                     "VALUES ('03', 'Entrada não tributada', 'E', 3)"));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
                                     "CODIGO_TIPO_TRIBUTACAO) VALUES ('70', 'Operação de aquisição sem direito a crédito', 'E', 2)"));
        dados();
        shell::load();
        ::DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        lista = entry_invoice::F_Nota_Entrada_Novo;
        ASSERT_NE(lista, nullptr);
        detalhe = entry_invoice::F_Nota_Entrada_Detalhe_Novo;
        ASSERT_NE(detalhe, nullptr);
    }
    void TearDown() override
    {
        entry_invoice::dialogosNotaEntrada() = {};
        ::LibExit();
        shell::unload();
        dialogs.reset();
    }

    // Runs `passo` in the detail window of the invoice numbered `numero`, opened by the list's Change;
    // closed unsaved.
    void naDetalheDaNota(qint64 numero, const std::function<void(entry_invoice::TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        dataset::Query &q = *lista->Q_Nota_Entrada;
        bool achou = false;
        for (q.First(); !q.Eof() && !achou; q.Next())
            achou = q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == numero;
        ASSERT_TRUE(achou) << numero;
        q.Prior();
        int vistas = 0;
        onModal(
            [&](QWidget *modal) {
                EXPECT_EQ(modal, detalhe);
                passo(detalhe);
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            &vistas);
        lista->B_Altera->click();
        EXPECT_EQ(vistas, 1);
    }

    std::unique_ptr<core::DialogScript> dialogs;
    FreshDatabase db;
    db::Connection *host = nullptr;
    entry_invoice::TF_Nota_Entrada_Novo *lista = nullptr;
    entry_invoice::TF_Nota_Entrada_Detalhe_Novo *detalhe = nullptr;
};

} // namespace korva::test
