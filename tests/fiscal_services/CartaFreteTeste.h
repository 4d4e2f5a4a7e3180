#pragma once

// The freight letter through the document-printing dialog of a console's "Documentos" action, for both
// consoles' window tests: the dialog with only the letter ticked, previewed or printed, and what three such runs
// (a preview, a print, a second print) leave of letter 7 (900,00).

#include "fiscal_services/windows/U_eDocImpressaoDocumentos.h"
#include "platform/db/Connection.h"
#include "tests/support/OnModal.h"

#include <QCheckBox>
#include <QList>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace korva::test {

// The next document-printing dialog: only the freight letter ticked, then "Visualiza" or, with `imprimir`,
// "Imprime", and closed.
inline void quandoAbrirSoCartaFrete(bool imprimir)
{
    quandoAbrir<fiscal_services::TF_eDocImpressaoDocumentos>([imprimir](fiscal_services::TF_eDocImpressaoDocumentos *d) {
        for (QCheckBox *b : {d->chkContrato, d->chkDeclaracao, d->chkAbastecimento})
            b->setChecked(false);
        d->chkCartaFrete->setChecked(true);
        (imprimir ? d->B_Imprime : d->B_Visualiza)->click();
        d->close();
    });
}

inline int notasEntradaCartaFrete7(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 7")).toInt();
}

// After a preview, a print and a second print (`saidas`, the report's outputs; `notasAposCada`, the entry
// invoices of letter 7 after each run): one entry invoice of 900,00 from the first run on, one issue recorded.
inline void esperaUmaNotaEntradaCartaFrete7(db::Connection &c, const std::vector<bool> &saidas, const QList<int> &notasAposCada)
{
    EXPECT_EQ(saidas, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(notasAposCada, (QList<int>{1, 1, 1}));
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 7")).toDouble(), 900.0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = 7")).toInt(), 1);
}

} // namespace korva::test
