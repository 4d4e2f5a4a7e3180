// A clerk's whole invoice, offscreen through the windows as he reaches them: the list's New, the detail
// window's header (a cattle-order category, an NF-e keyed by hand with its access key), the cattle order
// chosen in its look-up, two items typed in the item window (one of a lot-controlled material), the values
// of the bottom panel, the save, the totals and the close.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"

#include <QLabel>
#include "platform/ui/DataControls.h"
#include <QGroupBox>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

// The access key of NF-e 2001, series 1, issued 03/2026 in Paraná (41) by supplier 701 (CNPJ
// 04252011000110), issue type 1, code 00002001; its check digit (2) worked out by modulo 11.
const QString kChaveJornada = QStringLiteral("41260304252011000110550010000020011000020012");

// Over the invoices of NotaEntradaFixture.h (company 1 in SC, supplier 701 in PR): the states with their
// authority codes, the electronic model 55, category 2 "COMPRA DE GADO" (its model 55, cattle orders
// demanded), cattle order 77 of 300.00, materials 201 and 202 (lot-controlled) stocked in warehouse 1.
class JornadaNotaEntradaTest : public DetalheNotaFixture
{
protected:
    void dados() override
    {
        const char *sqls[] = {
            "INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('PR', 'PARANA', 41)",
            "INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('SC', 'SANTA CATARINA', 42)",
            "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (55, '55', 'Nota Fiscal Eletrônica', 1)",
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, EXIGE_ORDEM_COMPRA_ANIMAIS, "
            "ID_MODELO_DOCUMENTO_EFD) VALUES (2, 'COMPRA DE GADO', 1, 1, 55)",
            "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, VALOR_TOTAL) VALUES (77, 300)",
            "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (21, '201', 'Boi gordo', 'UN')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, UTILIZA_LOTE_VALIDADE) "
            "VALUES (22, '202', 'Vacina aftosa', 'UN', 'S')",
            "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('201', 1, 0, '1')",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('202', 1, 0, '1')",
            "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
            "VALUES (2102, '2102', 'Compra para comercialização de fora do estado', 'FE', 'E')",
            // The supplier is of another state (PR, the company SC): an interstate CFOP, with the credit base and
            // kind the item window's CFOP check asks for.
            "INSERT INTO KORVA_FIS.BASE_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES (1, 'Aquisição de bens para revenda')",
            "INSERT INTO KORVA_FIS.TIPO_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES (2, 'Alíquotas diferenciadas')",
            "INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_BASE_CREDITO) VALUES (2102, 1)",
            "INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO) VALUES (2102, 2)",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
            "VALUES ('000', 'Tributada integralmente', 1, 0)",
        };
        for (const char *sql : sqls)
            host->execute(QString::fromUtf8(sql));
    }
    static void digita(ui::DBEdit *edit, const QString &texto)
    {
        edit->selectAll();
        edit->insert(texto);
        edit->UpdateRecord();
    }
    // The item window's next item: `quantidade` of material `material` at `unitario`, ICMS 12 %.
    void itemNaJanela(TF_Nota_Entrada_Detalhe_Novo *d, const char *material, double quantidade, double unitario)
    {
        int vistas = 0;
        onModal(
            [&](QWidget *modal) {
                auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
                ASSERT_NE(janela, nullptr);
                dataset::DataSet &item = *janela->Q_Item_Entrada;
                const double mercadoria = quantidade * unitario;
                for (auto [campo, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                         {"CODIGO_MATERIAL", QString::fromLatin1(material)}, {"CODIGO_ALMOXARIFADO", 1}, {"UNIDADE_ENTRADA", QStringLiteral("UN")},
                         {"QUANTIDADE_CONVERSAO", quantidade}, {"QUANTIDADE_UND", quantidade}, {"VALOR_UNITARIO_ITEM", unitario},
                         {"VALOR_MERCADORIA", mercadoria}, {"CODIGO_NATUREZA_OPERACAO", QStringLiteral("2102")},
                         {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000")}, {"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("03")}, {"ICMS", 12}, {"BASE_CALCULO_ICMS", mercadoria},
                         {"VALOR_ICMS_NFE", mercadoria * 0.12}})
                    item.FieldByName(QString::fromLatin1(campo)).SetValue(v);
                janela->B_Grava->click();
            },
            &vistas);
        d->b_adiciona_item->click();
        EXPECT_EQ(vistas, 1);
    }
    QVariant valor(const QString &sql) { return host->scalar(sql); }
};

TEST_F(JornadaNotaEntradaTest, AClerkTypesAnInvoiceWithTwoItemsSavesItSeesTheTotalsAndClosesIt)
{
    double sequencial = 0;
    int vistas = 0;
    onModal(
        [&](QWidget *modal) {
            ASSERT_EQ(modal, detalhe);
            TF_Nota_Entrada_Detalhe_Novo *d = detalhe;
            dataset::Query &q = *lista->Q_Nota_Entrada;
            sequencial = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();

            // The header: the category brings model 55 and the NF-e's species, the supplier its name.
            digita(d->DBEdit28, QStringLiteral("2"));
            d->DBEdit28Exit(true);
            EXPECT_EQ(d->dbcategoria->text(), QStringLiteral("COMPRA DE GADO"));
            EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).AsString(), QStringLiteral("55"));
            EXPECT_EQ(q.FieldByName(QStringLiteral("ESPECIE")).AsString(), QStringLiteral("NFe"));
            EXPECT_TRUE(d->DBEdit_ChaveAcessoNFe->isEnabled()) << "an NF-e keyed by hand takes its key";
            EXPECT_FALSE(d->groupOrdemCompraAnimais->isHidden());
            digita(d->DBEdit1, QStringLiteral("701"));
            d->DBEdit1Exit();
            EXPECT_EQ(d->DBText1->text(), QStringLiteral("CURTUME D'OESTE LTDA"));
            digita(d->DBEdit_NOTA_ENTRADA, QStringLiteral("2001"));
            digita(d->DBEdit_SERIE, QStringLiteral("1"));
            q.FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(QDate(2026, 3, 18));
            q.FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).SetValue(kChaveJornada);
            d->DBEdit_ChaveAcessoNFeExit();

            // The cattle order, chosen in its look-up, saves the invoice first.
            onModal([](QWidget *m) {
                auto *pesquisa = qobject_cast<forms::TF_PesquisaGlobal5 *>(m);
                ASSERT_NE(pesquisa, nullptr);
                dataset::Query &ordens = *pesquisa->Query;
                for (ordens.First(); !ordens.Eof(); ordens.Next())
                    if (ordens.Fields(0).Value().toInt() == 77)
                        break;
                pesquisa->B_OK->click();
            });
            d->btnAdicionaOc->click();
            EXPECT_EQ(d->qryOrdCompAnimais->RecordCount(), 1);
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 2001")).toInt(), 1);

            // Two items: 10 oxen at 120.00 and 4 doses at 25.00.
            itemNaJanela(d, "201", 10, 120);
            itemNaJanela(d, "202", 4, 25);
            ASSERT_EQ(d->Q_Item_Entrada->RecordCount(), 2);
            QStringList totaisItens;
            for (d->Q_Item_Entrada->First(); !d->Q_Item_Entrada->Eof(); d->Q_Item_Entrada->Next())
                totaisItens << d->Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_TOTAL")).DisplayText();
            EXPECT_EQ(totaisItens, (QStringList{QStringLiteral("1.200,00"), QStringLiteral("100,00")}));

            // The bottom panel: products 1,300.00 and IPI 20.00 make a total of 1,320.00 as the edits are left.
            if (q.State() == dataset::dsBrowse)
                q.Edit();
            digita(d->DBEdit7, QStringLiteral("1300"));
            d->DBEdit7->OnExit(d->DBEdit7);
            EXPECT_EQ(d->DBEdit10->text(), QStringLiteral("1.300,00"));
            digita(d->DBEdit27, QStringLiteral("20"));
            d->DBEdit27->OnExit(d->DBEdit27);
            EXPECT_EQ(d->DBEdit10->text(), QStringLiteral("1.320,00"));

            // Saved, then closed: nothing is left against it, so it is closed ("F").
            forms::guarded([d] { d->Grava(); });
            EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 2001")).toDouble(), 1320.0);
            if (q.State() == dataset::dsBrowse)
                q.Edit();
            d->b_conferir_nota->click();
            EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 2001")).toString(), QStringLiteral("F"));
            EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));
            d->done(0);
        },
        &vistas);
    lista->B_Novo->click();
    ASSERT_EQ(vistas, 1);
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                           db::Params{}.set(QStringLiteral("S"), sequencial, db::ParamType::Float))
                  .toInt(),
              2);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 2001")).toString(), kChaveJornada);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO")).toInt(), 77);
}

} // namespace
