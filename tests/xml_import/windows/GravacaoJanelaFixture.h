#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/GravacaoFixture.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

namespace korva::test {

// The import window shown over the fixture NF-e of preparaGravacao, with its entry date 10/03/2026, issue
// date 09/03/2026 and category 7 typed; the workstation's clock on 20/03/2026.
class GravacaoJanelaFixture : public BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        janela = xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
        {
            // Shown first: showing loads the document, which the model gets next.
            core::DialogScript d;
            janela->show();
        }
        preparaGravacao(conn(), janela->Modelo);
        janela->edt_Data->setText(QStringLiteral("10/03/2026"));
        janela->edt_DataEmi->setText(QStringLiteral("09/03/2026"));
        janela->edt_CategoriaEntrada->setText(QStringLiteral("7"));
        ASSERT_EQ(janela->Modelo.RxMemoryData.RecordCount(), 2);
    }
    void liberaConsultas() override { delete janela.data(); }

    int notas() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")).toInt(); }

    core::ScopedClock relogio{[] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); }};
    QPointer<xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> janela;
};

} // namespace korva::test
