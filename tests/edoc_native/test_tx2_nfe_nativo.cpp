// The native console's NF-e TX2 text: the shared builder with the native manager's rules, on the seeded
// invoice of the server-mode text tests. Where the two managers' rules agree the native text is the server-mode
// golden text itself; where they differ the scenario has its own golden text.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc/core/RetornoSefaz.h"
#include "platform/fiscal/SefazServers.h"
#include "standins/sefaz/SefazStandin.h"
#include "edoc_native/core/Tx2NFeNativo.h"
#include "tests/edoc_server/Tx2NFeFixture.h"

namespace tx2_nfe_nativo {

using namespace tx2_nfe_golden;
using korva::edoc::TNFe;

const QString kPastaNativo = QStringLiteral(KORVA_TX2_NFE_NATIVO);

// An invoice of the server-mode table (`base`) with what the scenario changes in it.
struct CenarioNativo
{
    const char *nome;
    const char *base;
    std::function<void(Colunas &cab, QList<Colunas> &itens)> muda;
    std::function<void(db::Connection &c)> extras;
    const char *esperado; // the golden text's name
    bool doServidor;      // the golden text of the server-mode table (the two managers agree there)
};

Cenario composto(const CenarioNativo &n)
{
    const Cenario &b = cenarioDaTabela(n.base);
    Cenario c = b;
    c.nome = n.nome;
    c.muda = [b, n](Colunas &cab, QList<Colunas> &itens) {
        if (b.muda)
            b.muda(cab, itens);
        if (n.muda)
            n.muda(cab, itens);
    };
    c.extras = [b, n](db::Connection &k) {
        if (b.extras)
            b.extras(k);
        if (n.extras)
            n.extras(k);
    };
    return c;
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
void cstsRegimeNormal(Colunas &cab, QList<Colunas> &itens)
{
    // The totals of the five items of 100.00 (the authority adds them up): ICMS bases 80 + 100 + 90 + 100, ICMS 14.40 +
    // 16.20 + 12.00, substitution bases 130 + 117 + 140 and tax 23.40 + 4.86 + 13.20, IPI 5.00, PIS 5 × 1.65, COFINS
    // 5 × 7.60; the invoice 500.00 + 41.46 + 5.00.
    for (const auto &[coluna, valor] : {std::pair{"VALOR_BASE_ICMS", "370.00"}, {"VALOR_ICMS", "42.60"}, {"VALOR_BASE_ST", "387.00"}, {"VALOR_ST", "41.46"},
                                        {"VALOR_PRODUTOS", "500.00"}, {"VALOR_IPI", "5.00"}, {"VALOR_PIS", "8.25"}, {"VALOR_COFINS", "38.00"},
                                        {"VALOR_NOTA", "546.46"}})
        cab[QLatin1String(coluna)] = QLatin1String(valor);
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
void csosnSimplesNacional(Colunas &cab, QList<Colunas> &itens)
{
    // The totals of the five items of 100.00: the ICMS of 900 (100.00, 18.00), the substitution of 201 and 900 (130 + 120,
    // 23.40 + 3.60), PIS 5 × 1.65, COFINS 5 × 7.60; the invoice 500.00 + 27.00.
    for (const auto &[coluna, valor] : {std::pair{"VALOR_BASE_ICMS", "100.00"}, {"VALOR_ICMS", "18.00"}, {"VALOR_BASE_ST", "250.00"}, {"VALOR_ST", "27.00"},
                                        {"VALOR_PRODUTOS", "500.00"}, {"VALOR_PIS", "8.25"}, {"VALOR_COFINS", "38.00"}, {"VALOR_NOTA", "527.00"}})
        cab[QLatin1String(coluna)] = QLatin1String(valor);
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
    // The five CSTs of the regular regime the server-mode table has not (20 with the IPI levied, 30, 51, 70, 90).
    {"icms_regime_normal", "venda_interna", cstsRegimeNormal, nullptr, "icms_regime_normal", false},
    // The simplified regime's CSOSN 101, 102, 201, 500 and 900.
    {"icms_simples_nacional", "venda_interna", csosnSimplesNacional,
     [](db::Connection &c) { c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 1")); }, "icms_simples_nacional", false},
    // The domestic sale whose invoice row has no instalment of positive value: no charge group at all.
    {"venda_sem_parcelas", "venda_interna", nullptr, [](db::Connection &c) { c.execute(QStringLiteral("UPDATE KORVA_NFE.VW_FATURA2 SET VDUP = '0.00'")); },
     "venda_sem_parcelas", false},
    // The return that lists one invoice twice: its key written once, the text of the server mode's return.
    {"devolucao_repetida", "devolucao_referencias", nullptr,
     [](db::Connection &c) {
         c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 201)"));
     },
     "devolucao_referencias", true},
    // The import entry made on behalf of a natural person: the acquirer's CPF in the declaration.
    {"importacao_di_cpf", "importacao_di", nullptr,
     [](db::Connection &c) { c.execute(QStringLiteral("UPDATE KORVA_NFE.VW_ITEM_DI2 SET TIPO_INTERMEDIO = '2', CPF_ADQUIRENTE = '12345678909'")); },
     "importacao_di_cpf", false},
    // Diesel of an invoice flagged for export: the fuel origin's indicator is the invoice's (the origin record has none).
    {"combustivel_indicador_nota", "combustivel_monofasico", [](Colunas &cab, QList<Colunas> &) { cab["INDICADOR_EXPORTACAO"] = "1"; }, nullptr,
     "combustivel_indicador_nota", false},
};

// The server-mode text as the native builder writes it: the e-mail lines come from the invoice addresses
// registered for the recipient and the carrier, and the seeded invoice has none.
QString semLinhasEmail(const QString &texto)
{
    QStringList linhas = texto.split(QLatin1Char('\n'));
    linhas.removeIf([](const QString &l) {
        for (const char *inicio : {"EmailDestinatario=", "EmailCCo=", "Assunto=", "Texto=", "AnexaPDF="})
            if (l.startsWith(QLatin1String(inicio)))
                return true;
        return false;
    });
    return linhas.join(QLatin1Char('\n'));
}

class Tx2NFeNativo : public Tx2NFeBanco
{
protected:
    QString montarNativo(TNFe &nfe)
    {
        nfe.id_nota = 101;
        korva::edoc_native::montarTx2NFe(c(), nfe, contexto());
        return nfe.NFe.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    void confere(const Cenario &cenario, const QString &esperado)
    {
        SCOPED_TRACE(cenario.nome);
        banco = test::FreshDatabase();
        SetUp();
        semeia(cenario);
        TNFe nfe;
        const QString tx2 = montarNativo(nfe);
        EXPECT_EQ(tx2.toStdString(), esperado.toStdString());
        EXPECT_EQ(nfe.chave_acesso, kChave);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).toString() + QLatin1Char('\n'), tx2);
        confereNoEsquema(tx2, cenario.leiaute400);
    }
};

// The server-mode text as the native builder writes it for a recipient abroad: without a state registration
// the native console computes the final-consumer indicator as 1, where the server mode writes the invoice's 0.
QString comConsumidorFinalCalculado(const char *cenario, const QString &texto)
{
    if (qstrcmp(cenario, "exportacao") != 0 && qstrcmp(cenario, "importacao_di") != 0)
        return texto;
    QString t = texto;
    t.replace(QStringLiteral("\nINDFINAL_B25A=0\n"), QStringLiteral("\nINDFINAL_B25A=1\n"));
    return t;
}

// Every other rule the two managers share gives the same whole texts.
TEST_F(Tx2NFeNativo, EachInvoiceOfTheServerModesTableGivesTheSameText)
{
    ASSERT_TRUE(pkiOk);
    for (const Cenario &cenario : tx2_nfe_golden::kCenarios)
        confere(cenario, comConsumidorFinalCalculado(cenario.nome, semLinhasEmail(golden(cenario.nome))));
}

TEST_F(Tx2NFeNativo, EachInvoiceOfTheTableGivesItsWholeTextAndAValidDocument)
{
    ASSERT_TRUE(pkiOk);
    for (const CenarioNativo &cenario : kCenarios)
        confere(composto(cenario), cenario.doServidor ? semLinhasEmail(golden(cenario.esperado)) : golden(cenario.esperado, kPastaNativo));
}

// Each native text, converted, signed and sent, is authorised by the stand-in authority (which checks the
// signature and the national schema).
TEST_F(Tx2NFeNativo, EachNativeTextIsAuthorisedByTheAuthority)
{
    ASSERT_TRUE(pkiOk);
    for (const CenarioNativo &cenario : kCenarios) {
        SCOPED_TRACE(cenario.nome);
        banco = test::FreshDatabase();
        SetUp();
        semeia(composto(cenario));
        TNFe nota;
        const QString tx2 = montarNativo(nota);

        korva::standins::SefazStandin sefaz; // a fresh authority: every scenario has the same key
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        std::vector<fiscal::ServidorSefaz> servidores;
        for (const char *servico : {"Autorizacao", "RetAutorizacao"})
            servidores.push_back({QStringLiteral("NFe"), QLatin1String(servico), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                                  sefaz.url(QStringLiteral("/NFe/SP/%1").arg(QLatin1String(servico))).toString()});
        fiscal::TspdNFe nfe;
        test::configurarComponente(nfe, pki, std::make_shared<fiscal::TabelaServidoresSefaz>(servidores), 5);
        QTemporaryDir saida;
        nfe.DiretorioXmlDestinatario() = saida.path();
        const QString assinado = nfe.AssinarNota(nfe.ConverterLoteParaXml(tx2));
        const edoc::TRetornoManager envio = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("1"), assinado));
        const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(envio.recibo), 1);
        ASSERT_EQ(r.protNFe.size(), 1u);
        EXPECT_EQ(r.protNFe[0].situacao, QStringLiteral("100")) << r.protNFe[0].descricaoSituacao.toStdString();
    }
}

// The ICMS rate and value of an item with a poverty fund: less the fund's rate (four decimals) and value (two),
// worked out by hand (18 - 2 = 16; 459.00 - 51.00 = 408.00); without a fund, the plain rate and value.
TEST_F(Tx2NFeNativo, TheIcmsRateOfAnItemWithAPovertyFundIsTheRateLessTheFund)
{
    ASSERT_TRUE(pkiOk);
    semeia({"itens", true, nullptr, nullptr});
    const struct
    {
        const char *nome;
        const char *muda;
        QStringList esperado;
    } casos[] = {
        {"rate 18, fund 2", "TAG_ICMS = '000', ALIQ_ICMS = '18.0000', VALOR_ICMS = '459.00', PERC_FCP = '2.0000', BASE_FCP = '2550.00', VALOR_FCP = '51.00'",
         {"PICMS_N16=16.0000", "VICMS_N17=408.00", "PFCP_N17B=2.0000", "VFCP_N17C=51.00"}},
        {"rate 18, no fund", "TAG_ICMS = '000', ALIQ_ICMS = '18.0000', VALOR_ICMS = '459.00', PERC_FCP = NULL, BASE_FCP = NULL, VALOR_FCP = NULL",
         {"PICMS_N16=18.0000", "VICMS_N17=459.00"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_ITEM_NFE2 SET %1 WHERE ID_ITEM_NOTA = 1001").arg(QLatin1String(k.muda)));
        TNFe nfe;
        EXPECT_EQ(linhasDoItem(montarNativo(nfe), {"PICMS_N16", "VICMS_N17", "PFCP_N17B", "VFCP_N17C"}), k.esperado);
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

// The recipient's two invoice addresses (its contact address left out) become the e-mail lines, just before the
// closing line.
TEST_F(Tx2NFeNativo, TheRecipientsInvoiceAddressesCloseTheText)
{
    semeia(cenarioDaTabela("venda_interna"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 900 WHERE ID_NOTA_FISCAL = 101"));
    int id = 0;
    for (const auto &[tipo, email] : {std::pair{"FA", "fiscal@mercado.example"}, {"CO", "compras@mercado.example"}, {"FA", "notas@mercado.example"}})
        insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"), {{"ID_ENTIDADE_EMAIL", ++id}, {"ID_ENTIDADE", 900}, {"TIPO_MAIL", tipo}, {"EMAIL", email}});
    TNFe nfe;
    montarNativo(nfe);
    ASSERT_GE(nfe.NFe.size(), 5);
    EXPECT_EQ(nfe.NFe.mid(nfe.NFe.size() - 5),
              (QStringList{QStringLiteral("EmailDestinatario=fiscal@mercado.example,notas@mercado.example"),
                           QString::fromUtf8("Assunto=NOTA FISCAL ELETRÔNICA : 1234"),
                           QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica "), QStringLiteral("AnexaPDF=1"),
                           QStringLiteral("SALVAR")}));
}

// On layout 4.00 the native console computes the final-consumer indicator as on 3.10, whatever the invoice's own
// flag (0 in every case here): 1 for a customer flagged final consumer, for a recipient without a state
// registration or with indicator 9 or 2, and for an invoice with interstate destination ICMS above zero; 0 for a
// contributor. A non-contributor sent with 0 is refused by the authority.
TEST_F(Tx2NFeNativo, OnLayout400TheFinalConsumerIndicatorIsComputed)
{
    const struct
    {
        const char *caso;
        std::function<void(Colunas &cab)> muda;
        const char *indFinal;
    } casos[] = {
        {"contributor", [](Colunas &) {}, "0"},
        {"customer flagged final consumer", [](Colunas &cab) { cab["DEST_CONSUMIDOR_FINAL"] = 1; }, "1"},
        {"no state registration",
         [](Colunas &cab) {
             cab["DEST_IE"] = QVariant();
             cab["DEST_IND_IE"] = "9";
         },
         "1"},
        {"registration indicator 2", [](Colunas &cab) { cab["DEST_IND_IE"] = "2"; }, "1"},
        {"interstate destination ICMS", [](Colunas &cab) { cab["VALOR_ICMS_UF_DEST"] = "12.34"; }, "1"},
        {"interstate destination ICMS of one cent", [](Colunas &cab) { cab["VALOR_ICMS_UF_DEST"] = "0.01"; }, "1"},
        {"interstate destination ICMS of zero", [](Colunas &cab) { cab["VALOR_ICMS_UF_DEST"] = "0.00"; }, "0"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        banco = test::FreshDatabase();
        SetUp();
        semeia(Cenario{"venda_interna", true,
                       [&](Colunas &cab, QList<Colunas> &) {
                           cab["CONSUMIDOR_FINAL"] = 0;
                           k.muda(cab);
                       },
                       nullptr});
        TNFe nfe;
        const QString tx2 = montarNativo(nfe);
        EXPECT_TRUE(tx2.contains(QStringLiteral("\nINDFINAL_B25A=%1\n").arg(QLatin1String(k.indFinal)))) << tx2.left(1500).toStdString();
    }
}

} // namespace tx2_nfe_nativo
