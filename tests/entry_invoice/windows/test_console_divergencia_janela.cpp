// The conference tab's divergence list follows the company's console setting, offscreen on the backend
// under test: without the console it lists every divergence of the invoice, with it only those not handed
// to the console.
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"

#include <QTabWidget>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoice 1002 (key 102, situation V) has divergences 51 (handed to the console, occurrence 5) and 52.
class ConsoleDivergenciaJanela : public test::DetalheNotaFixture
{
protected:
    void dados() override
    {
        for (const char *sql : {
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, FORMA_BAIXAR_DIVERGENCIA, UTILIZA_CONSOLE_DIVERGENCIA) VALUES (1, 0, 0)",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
                 "VALUES (51, 102, 'Preço acima da ordem', 'A', 'P')",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
                 "VALUES (52, 102, 'Quantidade acima da ordem', 'A', 'P')",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (5, 102, 'P')",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, "
                 "TIPO_DIVERGENCIA, SITUACAO) VALUES (1, 5, 51, 'NO', 'P')",
             })
            host->execute(QString::fromUtf8(sql));
    }
};

TEST_F(ConsoleDivergenciaJanela, TheInvoicesPageListsWhatTheConsoleSettingLeavesThere)
{
    const struct
    {
        int console;
        QList<int> divergencias;
    } casos[] = {{0, {51, 52}}, {1, {52}}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.console);
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = :C"), {{QStringLiteral("C"), caso.console}});
        naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
            d->PageControl1->setCurrentWidget(d->TabSheetConferencia);
            ASSERT_EQ(d->pgcConferencia->currentWidget(), d->tbsDivergenciaNota);
            QList<int> vistas;
            for (d->Q_Compra->First(); !d->Q_Compra->Eof(); d->Q_Compra->Next())
                vistas << d->Q_Compra->FieldByName(QStringLiteral("ID_NOTA_ENTRADA_DIVERGENCIA")).AsInteger();
            EXPECT_EQ(vistas, caso.divergencias);
        });
    }
}

} // namespace
