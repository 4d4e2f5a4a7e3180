// A clerk's journey through the item window offscreen: an item of an imported invoice opened, its one
// open value changed, the taxes, the DIFAL and the unit cost following it, saved and read back.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

using test::ItemNovoWindow;

// The invoice came from the supplier's XML: only the unit, the box quantity and the IPI value stay open.
// The item: 2 KG, goods 200.00, CST 000 at 12 %, CFOP 2102 from another state, origin 12 % and internal
// 18 % (a differential of 6), the IPI entering the ICMS base, nothing credited. Typing an IPI of 20.00:
// ICMS base 220.00 and value 26.40; DIFAL (single base) 220.00 x 6 % = 13.20; unit cost
// (200.00 + 20.00 + 13.20) / 2 = 116.60.
TEST_F(ItemNovoWindow, AnImportedItemsIpiMovesTheTaxesTheDifalAndTheUnitCost)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2102, CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, "
                        "BASE_CALCULO_ICMS = 200, VALOR_ICMS_NFE = 24, ALIQUOTA_ESTADO_ORIGEM = 12, "
                        "ALIQUOTA_ICMS_INTERNO = 18, DIFERENCIAL_ALIQUOTA = 6, BASE_DIFERENCIAL_ALIQUOTA = 200, VALOR_DIFERENCIAL_ALIQUOTA = 12, "
                        "DESTACA_IPI_BASE_CALCULO_ICMS = 1, VALOR_IPI = 0, VALOR_UNITARIO = 106 "
                        "WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    NotaItemEntrada n = nota();
    n.importada = 1;
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            EXPECT_TRUE(janela->DBEdit14->ReadOnly()) << "the unit value of an imported item";
            EXPECT_TRUE(janela->DBEdit15->ReadOnly()) << "the goods value of an imported item";
            EXPECT_FALSE(janela->DBEdit19->ReadOnly()) << "the IPI value stays open";
            digita(CampoValor::ValorIpi, 20);
            EXPECT_DOUBLE_EQ(valor("BASE_CALCULO_ICMS"), 220);
            EXPECT_DOUBLE_EQ(valor("VALOR_ICMS_NFE"), 26.4);
            EXPECT_DOUBLE_EQ(valor("BASE_DIFERENCIAL_ALIQUOTA"), 220);
            EXPECT_DOUBLE_EQ(valor("VALOR_DIFERENCIAL_ALIQUOTA"), 13.2);
            EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 116.6);
            EXPECT_EQ(janela->DBEdit21->text(), QStringLiteral("116,60")) << "the unit cost shown in pt-BR";
            janela->B_Grava->click();
        },
        &vistas);
    abre(n, 1000, false);
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(armazenado("VALOR_IPI", 1000).toDouble(), 20);
    EXPECT_DOUBLE_EQ(armazenado("BASE_CALCULO_ICMS", 1000).toDouble(), 220);
    EXPECT_DOUBLE_EQ(armazenado("VALOR_DIFERENCIAL_ALIQUOTA", 1000).toDouble(), 13.2);
    EXPECT_DOUBLE_EQ(armazenado("VALOR_UNITARIO", 1000).toDouble(), 116.6);

    // Read back: the window shows what was stored.
    abreItem([&] {
        EXPECT_DOUBLE_EQ(valor("VALOR_DIFERENCIAL_ALIQUOTA"), 13.2);
        EXPECT_EQ(janela->DBEdit21->text(), QStringLiteral("116,60"));
        EXPECT_EQ(janela->DBEdit19->text(), QStringLiteral("20,00"));
    }, n);
}

} // namespace
