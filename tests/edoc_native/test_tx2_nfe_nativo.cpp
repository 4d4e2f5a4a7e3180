// The native console's NF-e TX2 text: the shared builder with the native manager's rules, on the seeded
// invoice of the server-mode text tests. Where the two managers' rules agree the native text is the server-mode
// golden text itself; where they differ the scenario has its own golden text.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_native/core/Tx2NFeNativo.h"
#include "tests/edoc_server/Tx2NFeFixture.h"

namespace tx2_nfe_nativo {

using namespace tx2_nfe_golden;
using korva::edoc::TNFe;

const QString kPastaNativo = QStringLiteral(KORVA_TX2_NFE_NATIVO);

struct CenarioNativo
{
    const char *nome;
    bool leiaute400;
    std::function<void(Colunas &cab, QList<Colunas> &itens)> muda;
    std::function<void(db::Connection &c)> extras;
    bool comCobranca;
    const char *esperado;  // the golden text's name
    bool doServidor;       // the golden text of the server-mode table (the two managers agree there)
};

// The import declaration of the server-mode import entry, with two additions.
void declaracaoImportacao(db::Connection &c, const char *tipoIntermedio, const QVariant &cpf)
{
    db::Params p{{QStringLiteral("D1"), QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                 {QStringLiteral("D2"), QDateTime(QDate(2026, 12, 5), QTime(0, 0))},
                 {QStringLiteral("T"), QString::fromLatin1(tipoIntermedio)}};
    p.set(QStringLiteral("CPF"), cpf, db::ParamType::String);
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_ITEM_DI2 (ID_ITEM_NOTA, NUMERO_DI, DATA_DI, LOCAL_DESEMBARACO, UF_DESEMBARACO, "
                             "DATA_DESEMBARACO, VIA_TRANSPORTE, VALOR_AFRMM, TIPO_INTERMEDIO, CPF_ADQUIRENTE, CODIGO_EXPORTADOR) "
                             "VALUES (1001, '2612345678', :D1, 'PORTO DE SANTOS', 'SP', :D2, '1', '25.00', :T, :CPF, 'ANDES01')"),
              p);
    insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_DI_ADICAO2"),
           {{"ID_ITEM_NOTA", 1001}, {"NUMERO_ADICAO", "1"}, {"CODIGO_FABRICANTE", "ANDES01"}, {"VALOR_DESCONTO", "0.00"}});
    insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_DI_ADICAO2"),
           {{"ID_ITEM_NOTA", 1001}, {"NUMERO_ADICAO", "2"}, {"CODIGO_FABRICANTE", "ANDES02"}, {"VALOR_DESCONTO", "15.00"}});
}

// The import entry of the server-mode table: the supplier abroad, a carcass saw under the import tax.
void entradaImportacao(Colunas &cab, QList<Colunas> &itens)
{
    cab["NATUREZA_OPERACAO"] = "COMPRA PARA INDUSTRIALIZACAO - IMPORTACAO";
    cab["TIPO_DOCUMENTO"] = 0;
    cab["DEST_DOCUMENTO"] = "CL7654321";
    cab["DEST_NOME"] = "ANDES MACHINERY SA";
    cab["DEST_IND_IE"] = "9";
    cab["DEST_IE"] = QVariant();
    cab["DEST_UF"] = "EX";
    cab["DEST_CMUN"] = "9999999";
    cab["DEST_XMUN"] = "EXTERIOR";
    cab["DEST_CEP"] = QVariant();
    cab["DEST_CPAIS"] = "1589";
    cab["DEST_XPAIS"] = "CHILE";
    cab["DEST_FONE"] = QVariant();
    cab["DEST_EMAIL"] = QVariant();
    cab["VALOR_BASE_ICMS"] = "1200.00";
    cab["VALOR_ICMS"] = "216.00";
    cab["VALOR_II"] = "100.00";
    cab["VALOR_PRODUTOS"] = "1000.00";
    cab["VALOR_PIS"] = "21.00";
    cab["VALOR_COFINS"] = "96.50";
    cab["VALOR_NOTA"] = "1100.00";
    cab["FORMA_PGTO_SEFAZ"] = QVariant();
    cab["TRANSP_DOCUMENTO"] = QVariant();
    cab["PLACA"] = QVariant();
    cab["PLACA_UF"] = QVariant();
    Colunas i = itemContrafile();
    i["CODIGO_PRODUTO"] = "9001";
    i["DESCRICAO"] = "SERRA DE CARCACA";
    i["NCM"] = "84388000";
    i["CFOP"] = "3101";
    i["UNIDADE"] = "UN";
    i["QUANTIDADE"] = "1.0000";
    i["VALOR_UNITARIO"] = "1000.0000000000";
    i["VALOR_TOTAL"] = "1000.00";
    i["TAG_ICMS"] = "100";
    i["VALOR_BASE_ICMS"] = "1200.00";
    i["VALOR_ICMS"] = "216.00";
    i["BASE_II"] = "1000.00";
    i["DESP_ADUANEIRAS"] = "50.00";
    i["VALOR_II"] = "100.00";
    i["VALOR_IOF"] = "0.00";
    i["BASE_PIS"] = "1000.00";
    i["ALIQ_PIS"] = "2.1000";
    i["VALOR_PIS"] = "21.00";
    i["BASE_COFINS"] = "1000.00";
    i["ALIQ_COFINS"] = "9.6500";
    i["VALOR_COFINS"] = "96.50";
    i["PEDIDO_CLIENTE"] = QVariant();
    itens = {i};
}

// Diesel under single-phase ICMS, as in the server-mode table.
void vendaDiesel(Colunas &cab, QList<Colunas> &itens)
{
    cab["NATUREZA_OPERACAO"] = "VENDA DE COMBUSTIVEL";
    cab["VALOR_BASE_ICMS"] = QVariant();
    cab["VALOR_ICMS"] = QVariant();
    cab["QBC_MONO"] = "1000.00";
    cab["VALOR_ICMS_MONO"] = "1120.00";
    cab["VALOR_PRODUTOS"] = "6000.00";
    cab["VALOR_PIS"] = QVariant();
    cab["VALOR_COFINS"] = QVariant();
    cab["VALOR_NOTA"] = "6000.00";
    Colunas i = itemContrafile();
    i["CODIGO_PRODUTO"] = "7001";
    i["DESCRICAO"] = "OLEO DIESEL S10";
    i["NCM"] = "27101921";
    i["CFOP"] = "5656";
    i["UNIDADE"] = "L";
    i["QUANTIDADE"] = "1000.0000";
    i["VALOR_UNITARIO"] = "6.0000000000";
    i["VALOR_TOTAL"] = "6000.00";
    i["TAG_ICMS"] = "002";
    i["TRIBUTACAO_MONOFASICA"] = 1;
    i["QBC_MONO"] = "1000.0000";
    i["AD_REM_ICMS"] = "1.1200";
    i["VALOR_ICMS_MONO"] = "1120.00";
    i["VALOR_BASE_ICMS"] = QVariant();
    i["ALIQ_ICMS"] = QVariant();
    i["VALOR_ICMS"] = QVariant();
    i["CST_PIS"] = "04";
    i["CST_COFINS"] = "04";
    i["VALOR_PIS"] = QVariant();
    i["VALOR_COFINS"] = QVariant();
    i["CODIGO_ANP"] = "820101034";
    i["DESCRICAO_ANP"] = "OLEO DIESEL B S10 - COMUM";
    i["P_BIO"] = "14";
    i["CODIGO_PRODUTO_VENDA"] = 7001;
    itens = {i};
}

void origemDiesel(db::Connection &c)
{
    insere(c, QStringLiteral("KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL"),
           {{"CODIGO_PRODUTO", 7001}, {"INDICADOR_IMPORTACAO", QVariant()}, {"CODIGO_UF_ORIGEM", "35"}, {"PERCENTUAL_ORIGEM", 100.0}});
}

// The return of the server-mode table: two authorised invoices and a cancelled one.
void devolucao(Colunas &cab, QList<Colunas> &itens)
{
    cab["NATUREZA_OPERACAO"] = "DEVOLUCAO DE COMPRA";
    cab["FINALIDADE_EMISSAO"] = 4;
    cab["FORMA_PGTO_SEFAZ"] = QVariant();
    cab["VALOR_BASE_ICMS"] = QVariant();
    cab["VALOR_ICMS"] = QVariant();
    cab["VALOR_PRODUTOS"] = "300.00";
    cab["VALOR_PIS"] = "4.95";
    cab["VALOR_COFINS"] = "22.80";
    cab["VALOR_NOTA"] = "300.00";
    Colunas i = itemMiudos();
    i["NUMERO_ITEM"] = 1;
    i["CFOP"] = "5202";
    itens = {i};
}

void devolvidas(db::Connection &c, bool repetida)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, ID_MODELO_DOCUMENTO_EFD) VALUES "
                             "(201, '35261198765432000198550010000007771000007771', 'A', 55), "
                             "(202, '35261198765432000198550010000007781000007786', 'A', 55), "
                             "(203, '35261198765432000198550010000007791000007790', 'C', 55)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 201), (101, 202), (101, 203)"));
    if (repetida)
        c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 201)"));
}

// A beef item of 100.00 under the ICMS situation `tag` (origin digit and CST, or the simplified regime's CSOSN)
// with the tax columns `impostos`; the IPI is not levied.
Colunas itemIcms(int numero, const char *tag, const Colunas &impostos)
{
    Colunas i = itemContrafile();
    i["ID_ITEM_NOTA"] = 1000 + numero;
    i["NUMERO_ITEM"] = numero;
    i["QUANTIDADE"] = "1.0000";
    i["VALOR_UNITARIO"] = "100.0000000000";
    i["VALOR_TOTAL"] = "100.00";
    i["TAG_ICMS"] = tag;
    for (const char *c : {"MOD_BC", "VALOR_BASE_ICMS", "ALIQ_ICMS", "VALOR_ICMS"})
        i.remove(QLatin1String(c));
    i["BASE_PIS"] = "100.00";
    i["VALOR_PIS"] = "1.65";
    i["BASE_COFINS"] = "100.00";
    i["VALOR_COFINS"] = "7.60";
    for (auto it = impostos.begin(); it != impostos.end(); ++it)
        i[it.key()] = it.value();
    return i;
}

// Under the regular regime: a reduced base (20) with the IPI levied, substitution alone (30), deferral (51),
// reduced base with substitution (70) and the others (90) of an imported good's origin 2.
void cstsRegimeNormal(Colunas &, QList<Colunas> &itens)
{
    Colunas i20 = itemIcms(1, "020", {{"MOD_BC", "3"}, {"P_RED_BC", "20.00"}, {"VALOR_BASE_ICMS", "80.00"}, {"ALIQ_ICMS", "18.0000"},
                                      {"VALOR_ICMS", "14.40"}, {"TAG_IPI", "07"}, {"CST_IPI", "50"}, {"BASE_IPI", "100.00"},
                                      {"ALIQ_IPI", "5.0000"}, {"VALOR_IPI", "5.00"}});
    itens = {i20,
             itemIcms(2, "030", {{"MOD_BC_ST", "4"}, {"MVA_ST", "30.0000"}, {"VALOR_BASE_ST", "130.00"}, {"ALIQ_ST", "18.0000"}, {"VALOR_ST", "23.40"}}),
             itemIcms(3, "051", {{"MOD_BC", "3"}, {"VALOR_BASE_ICMS", "100.00"}, {"ALIQ_ICMS", "18.0000"}, {"VALOR_ICMS", "0.00"},
                                 {"ICMS_OPERACAO", "18.00"}, {"P_DIFERIMENTO", "100.0000"}, {"ICMS_DIFERIDO", "18.00"}}),
             itemIcms(4, "070", {{"MOD_BC", "3"}, {"P_RED_BC", "10.00"}, {"VALOR_BASE_ICMS", "90.00"}, {"ALIQ_ICMS", "18.0000"}, {"VALOR_ICMS", "16.20"},
                                 {"MOD_BC_ST", "4"}, {"MVA_ST", "30.0000"}, {"VALOR_BASE_ST", "117.00"}, {"ALIQ_ST", "18.0000"}, {"VALOR_ST", "4.86"}}),
             itemIcms(5, "290", {{"MOD_BC", "3"}, {"P_RED_BC", "0.00"}, {"VALOR_BASE_ICMS", "100.00"}, {"ALIQ_ICMS", "12.0000"}, {"VALOR_ICMS", "12.00"},
                                 {"MOD_BC_ST", "5"}, {"MVA_ST", "30.0000"}, {"VALOR_BASE_ST", "140.00"}, {"ALIQ_ST", "18.0000"}, {"VALOR_ST", "13.20"}})};
}

// Under the simplified regime: with credit (101), without (102), with credit and substitution (201), tax
// charged before (500) and the others (900).
void csosnSimplesNacional(Colunas &, QList<Colunas> &itens)
{
    itens = {itemIcms(1, "101", {{"P_CRED_SN", "2.5600"}, {"VALOR_CRED_SN", "2.56"}}),
             itemIcms(2, "102", {}),
             itemIcms(3, "201", {{"MOD_BC_ST", "4"}, {"MVA_ST", "30.0000"}, {"VALOR_BASE_ST", "130.00"}, {"ALIQ_ST", "18.0000"}, {"VALOR_ST", "23.40"},
                                 {"P_CRED_SN", "2.5600"}, {"VALOR_CRED_SN", "2.56"}}),
             itemIcms(4, "500", {}),
             itemIcms(5, "900", {{"MOD_BC", "3"}, {"VALOR_BASE_ICMS", "100.00"}, {"ALIQ_ICMS", "18.0000"}, {"VALOR_ICMS", "18.00"}, {"MOD_BC_ST", "4"},
                                 {"VALOR_BASE_ST", "120.00"}, {"ALIQ_ST", "18.0000"}, {"VALOR_ST", "3.60"}, {"P_CRED_SN", "2.5600"},
                                 {"VALOR_CRED_SN", "2.56"}})};
}

const CenarioNativo kCenarios[] = {
    {"icms_regime_normal", true, cstsRegimeNormal, nullptr, true, "icms_regime_normal", false},
    {"icms_simples_nacional", true, csosnSimplesNacional,
     [](db::Connection &c) { c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 1")); }, true, "icms_simples_nacional", false},
    // The domestic sale with its instalment: the same text as the server mode's.
    {"venda_interna", true, nullptr, nullptr, true, "venda_interna", true},
    // The same sale whose invoice row has no instalment of positive value: no charge group at all.
    {"venda_sem_parcelas", true, nullptr, [](db::Connection &c) { c.execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_DUPLICATA2")); }, true,
     "venda_sem_parcelas", false},
    // The return that lists one invoice twice: its key written once, the text of the server mode's return.
    {"devolucao_repetida", true, devolucao, [](db::Connection &c) { devolvidas(c, true); }, false, "devolucao_referencias", true},
    // The import entry made on behalf of a natural person: the acquirer's CPF in the declaration.
    {"importacao_di_cpf", true, entradaImportacao, [](db::Connection &c) { declaracaoImportacao(c, "2", QStringLiteral("12345678909")); }, false,
     "importacao_di_cpf", false},
    // The import entry on the importer's own account: the server mode's text.
    {"importacao_di", true, entradaImportacao, [](db::Connection &c) { declaracaoImportacao(c, "1", QVariant()); }, false, "importacao_di", true},
    // Diesel of an invoice flagged for export: the fuel origin's indicator is the invoice's (the origin record has none).
    {"combustivel_indicador_nota", true,
     [](Colunas &cab, QList<Colunas> &itens) {
         vendaDiesel(cab, itens);
         cab["INDICADOR_EXPORTACAO"] = "1";
     },
     origemDiesel, true, "combustivel_indicador_nota", false},
    // The same diesel without the invoice's indicator: 0, the server mode's text.
    {"combustivel_monofasico", true, vendaDiesel, origemDiesel, true, "combustivel_monofasico", true},
};

class Tx2NFeNativo : public Tx2NFeBanco
{
protected:
    QString montarNativo(TNFe &nfe)
    {
        nfe.id_nota = 101;
        korva::edoc_native::montarTx2NFe(c(), nfe, contexto());
        return nfe.NFe.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
};

TEST_F(Tx2NFeNativo, EachInvoiceOfTheTableGivesItsWholeTextAndAValidDocument)
{
    ASSERT_TRUE(pkiOk);
    for (const CenarioNativo &cenario : kCenarios) {
        SCOPED_TRACE(cenario.nome);
        banco = test::FreshDatabase();
        SetUp();
        semeia(Cenario{cenario.nome, cenario.leiaute400, cenario.muda, cenario.extras, cenario.comCobranca});
        TNFe nfe;
        const QString tx2 = montarNativo(nfe);
        EXPECT_EQ(tx2.toStdString(), golden(cenario.esperado, cenario.doServidor ? QString() : kPastaNativo).toStdString());
        EXPECT_EQ(nfe.chave_acesso, kChave);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).toString() + QLatin1Char('\n'), tx2);
        confereNoEsquema(tx2, cenario.leiaute400);
    }
}

// With the sales parameter 0 the vehicle goes only to a recipient abroad or in the issuer's state, on layout
// 3.10 too (the server mode writes it to any recipient there).
TEST_F(Tx2NFeNativo, OnLayout310TheVehicleOnlyGoesToARecipientInTheIssuersStateOrAbroad)
{
    struct Caso
    {
        const char *uf;
        const char *cmun;
        bool veiculo;
    } casos[] = {{"SP", "3550308", true}, {"RJ", "3304557", false}, {"EX", "9999999", true}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.uf);
        banco = test::FreshDatabase();
        SetUp();
        semeia(Cenario{"leiaute_310", false,
                       [&](Colunas &cab, QList<Colunas> &) {
                           cab["DEST_UF"] = caso.uf;
                           cab["DEST_CMUN"] = caso.cmun;
                       },
                       nullptr});
        TNFe nfe;
        const QString tx2 = montarNativo(nfe);
        const QString veiculo = QStringLiteral("\nPLACA_X19=ABC1D23\nUF_X20=SP\n");
        EXPECT_EQ(tx2.contains(veiculo), caso.veiculo);
        EXPECT_TRUE(montar().contains(veiculo)); // the server mode's text
    }
}

// The printer line: the user's preferred printer only when the switch of the row is neither 0 nor 1.
TEST_F(Tx2NFeNativo, ThePrinterOfTheUsersPreferenceOnlyWhenItsSwitchIsNeither0Nor1)
{
    EXPECT_EQ(korva::edoc_native::impressoraTx2NFeNativo(c()), QString()); // no employee record
    c().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE) VALUES (1, 'CLERK', :U, 51)"),
                {{QStringLiteral("U"), c().user()}});
    EXPECT_EQ(korva::edoc_native::impressoraTx2NFeNativo(c()), QString()); // no preference row
    struct Caso
    {
        QVariant chave;
        const char *impressora;
    } casos[] = {{0, ""}, {1, ""}, {2, "HP Fiscal"}, {QVariant(), "HP Fiscal"}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.chave.toString().toStdString());
        c().execute(QStringLiteral("DELETE FROM KORVA.USUARIO_PREFERENCIAS"));
        db::Params p;
        p.set(QStringLiteral("C"), caso.chave, db::ParamType::Integer);
        c().execute(QStringLiteral("INSERT INTO KORVA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, USUARIO, PREFERENCIA, UTILIZA_IMPRESSAO_EDOC, "
                                   "IMPRESSORA, ID_ENTIDADE) VALUES (1, 'CLERK', 'EDOC', :C, ' HP Fiscal ', 51)"),
                    p);
        EXPECT_EQ(korva::edoc_native::impressoraTx2NFeNativo(c()), QString::fromLatin1(caso.impressora));
    }
}

} // namespace tx2_nfe_nativo
