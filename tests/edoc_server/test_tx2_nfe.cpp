// The NF-e's TX2 text from the invoice's data views: whole texts of a table of invoices, each converted by the
// fiscal kit into the national XML and, for layout 4.00, signed and checked against the national schema.
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_server/core/Tx2NFeServidor.h"
#include "tests/edoc_server/Tx2NFeFixture.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2NFe.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

using namespace korva;
using namespace korva::edoc_manager;

namespace tx2_nfe_golden {

// Each invoice's whole text as the layout and the rules give it; the kit converts it, and the 4.00 documents,
// signed, validate against the national schema.
TEST_F(Tx2NFeBanco, EachInvoiceOfTheTableGivesItsWholeTextAndAValidDocument)
{
    ASSERT_TRUE(pkiOk);
    for (const Cenario &cenario : kCenarios) {
        SCOPED_TRACE(cenario.nome);
        banco = test::FreshDatabase();
        SetUp();
        semeia(cenario);
        QString chave;
        const QString tx2 = montar(&chave);
        EXPECT_EQ(tx2.toStdString(), golden(cenario.nome).toStdString());
        EXPECT_EQ(chave, c().scalar(QStringLiteral("SELECT CHAVE_ACESSO FROM KORVA_NFE.VW_NFE2 WHERE ID_NOTA = 101")).toString());
        // The text is kept with the invoice.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).toString() + QLatin1Char('\n'), tx2);

        confereNoEsquema(tx2, cenario.leiaute400);
    }
}

TEST_F(Tx2NFeBanco, ANaturalPersonIssuerOnlyWritesSeries920To969)
{
    semeia({"emitente_pf", true, nullptr, [](db::Connection &c) { c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'F'")); }, false});
    const struct
    {
        const char *serie;
        bool aceita;
    } casos[] = {{"919", false}, {"920", true}, {"969", true}, {"970", false}, {"1", false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.serie);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NFE2_VENDA SET SERIE = :S"), db::Params{{QStringLiteral("S"), QString::fromLatin1(k.serie)}});
        if (k.aceita) {
            EXPECT_NO_THROW(montar());
            continue;
        }
        try {
            montar();
            ADD_FAILURE() << "aceitou";
        } catch (const globals::ErroRotina &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! Série %1 não permitida para emitente Pessoa Física. Para este tipo de emitente utilize "
                                                     "série entre 920 e 969")
                                       .arg(QString::fromLatin1(k.serie)));
        }
    }
    // A company, any series.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'J'"));
    EXPECT_NO_THROW(montar());
}

TEST_F(Tx2NFeBanco, ABlankKeyIsRefusedBeforeAnythingIsWritten)
{
    semeia({"sem chave", true, [](Colunas &cab, QList<Colunas> &) { cab["CHAVE_ACESSO"] = " "; }, nullptr});
    try {
        montar();
        ADD_FAILURE() << "montou";
    } catch (const globals::ErroRotina &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).isNull());
}

// The document sent is the document keyed: the emission form recorded on the invoice for the send, the text's
// tpEmis (the view's, from the same row) and the form in the key's 35th digit must agree; a contingency applied to
// a document keyed in the normal form, or the reverse, is refused before the text is kept (nothing signed or sent),
// naming the form applied and the key's. The keys are the test plant's invoice 1234 in each form, their check
// digits worked out by hand (modulo 11).
TEST_F(Tx2NFeBanco, ADocumentWhoseKeyIsNotInTheFormAppliedIsRefusedBeforeItIsSigned)
{
    const struct
    {
        const char *nome;
        int formaNaNota;     // what the console recorded for the send
        const char *chave;
        bool aceita;
        const char *trecho;  // of the message
    } casos[] = {
        {"normal keyed normal", 1, "35261212345678000195550010000012341000012340", true, ""},
        {"EPEC keyed EPEC", 4, "35261212345678000195550010000012344000012344", true, ""},
        {"FS-DA keyed FS-DA", 5, "35261212345678000195550010000012345000012342", true, ""},
        {"EPEC applied to a normal key", 4, "35261212345678000195550010000012341000012340", false,
         "a forma de emissão aplicada no envio é 4 (EPEC), mas o documento traz tpEmis 4 (EPEC) e a chave de acesso "
         "35261212345678000195550010000012341000012340 foi gerada na forma 1 (Normal)"},
        {"normal applied to an EPEC key", 1, "35261212345678000195550010000012344000012344", false,
         "a forma de emissão aplicada no envio é 1 (Normal), mas o documento traz tpEmis 1 (Normal) e a chave de acesso "
         "35261212345678000195550010000012344000012344 foi gerada na forma 4 (EPEC)"},
        {"SVC-AN applied to an FS-DA key", 6, "35261212345678000195550010000012345000012342", false,
         "aplicada no envio é 6 (SVC-AN), mas o documento traz tpEmis 6 (SVC-AN) e a chave de acesso "
         "35261212345678000195550010000012345000012342 foi gerada na forma 5 (FS-DA)"},
    };
    semeia({"forma", true, nullptr, nullptr});
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = :F, CHAVE_ACESSO = :K, ARQUIVO_TX2 = NULL, "
                                   "JUSTIFICATIVA_CONTINGENCIA = :J, DATA_CONTINGENCIA = :D WHERE ID_NOTA_FISCAL = 101"),
                    db::Params{{QStringLiteral("F"), caso.formaNaNota},
                               {QStringLiteral("K"), QString::fromLatin1(caso.chave)},
                               {QStringLiteral("J"), caso.formaNaNota == 1 ? QVariant(QMetaType(QMetaType::QString))
                                                                          : QVariant(QStringLiteral("Falha de comunicacao com a SEFAZ"))},
                               {QStringLiteral("D"), caso.formaNaNota == 1 ? QVariant(QMetaType(QMetaType::QDateTime))
                                                                          : QVariant(QDateTime(QDate(2026, 12, 14), QTime(9, 0)))}});
        QString tx2;
        try {
            tx2 = montar();
            EXPECT_TRUE(caso.aceita) << "montou";
        } catch (const globals::ErroRotina &e) {
            EXPECT_FALSE(caso.aceita) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Atenção! A NFe 1234 não foi assinada nem enviada: "))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(caso.trecho))) << e.message().toStdString();
        }
        if (!caso.aceita) {
            EXPECT_TRUE(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).isNull());
            continue;
        }
        // The text carries the row's form, its key and check digit, and in contingency the moment and the reason.
        const QStringList linhas = tx2.split(QLatin1Char('\n'));
        EXPECT_TRUE(linhas.contains(QStringLiteral("TPEMIS_B22=%1").arg(caso.formaNaNota))) << tx2.toStdString();
        EXPECT_TRUE(linhas.contains(QStringLiteral("ID_A03=NFe") + QString::fromLatin1(caso.chave))) << tx2.toStdString();
        EXPECT_TRUE(linhas.contains(QStringLiteral("CDV_B23=") + QString::fromLatin1(caso.chave).right(1))) << tx2.toStdString();
        if (caso.formaNaNota == 1) {
            EXPECT_FALSE(tx2.contains(QStringLiteral("DHCONT_B28=")));
            EXPECT_FALSE(tx2.contains(QStringLiteral("XJUST_B29=")));
        } else {
            EXPECT_TRUE(linhas.contains(QStringLiteral("DHCONT_B28=2026-12-14T09:00:00-03:00"))) << tx2.toStdString();
            EXPECT_TRUE(linhas.contains(QStringLiteral("XJUST_B29=Falha de comunicacao com a SEFAZ"))) << tx2.toStdString();
        }
    }
}

// A text's tpEmis that is not the form recorded for the send (a view that does not follow the invoice's row) is
// refused too, as a key without the 44 digits.
TEST(Tx2NFeRegras, TheFormAppliedTheTextsAndTheKeysMustBeOne)
{
    const QString normal = QStringLiteral("35261212345678000195550010000012341000012340");
    EXPECT_NO_THROW(conferirFormaEmissaoNFe(QStringLiteral("1"), 1, QStringLiteral("1"), normal));
    // No form recorded: the text's own.
    EXPECT_NO_THROW(conferirFormaEmissaoNFe(QStringLiteral("1"), QVariant(), QStringLiteral("1"), normal));
    EXPECT_THROW(conferirFormaEmissaoNFe(QStringLiteral("1"), QVariant(), QStringLiteral("4"), normal), globals::ErroRotina);
    try {
        conferirFormaEmissaoNFe(QStringLiteral("77"), 4, QStringLiteral("1"), QStringLiteral("35261212345678000195550010000012344000012344"));
        ADD_FAILURE() << "aceitou";
    } catch (const globals::ErroRotina &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("A NFe 77 não foi assinada nem enviada: a forma de emissão aplicada no envio é 4 (EPEC), mas "
                                                           "o documento traz tpEmis 1 (Normal)")))
            << e.message().toStdString();
    }
    EXPECT_THROW(conferirFormaEmissaoNFe(QStringLiteral("1"), 1, QStringLiteral("1"), normal.left(43)), globals::ErroRotina);
}

TEST_F(Tx2NFeBanco, TheTechniciansHashOnlyOnceItsNoteIsInForce)
{
    semeia({"hash", true, nullptr, nullptr});
    // 2020.005 1.20 in force since 2022 (the fixture): hash of the code followed by the key, worked out apart.
    EXPECT_EQ(linhasCom(montar(), {"IDCSRT_ZD08", "HASHCSRT_ZD09"}),
              (QStringList{QStringLiteral("IDCSRT_ZD08=01"), QStringLiteral("HASHCSRT_ZD09=YGV3x5PgDFR12gIfAZ/dE2/jsQE=")}));
    // Switched on but the note not yet in force: neither line.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.005'"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2099, 1, 1), QTime(0, 0))}});
    EXPECT_EQ(linhasCom(montar(), {"IDCSRT_ZD08", "HASHCSRT_ZD09"}), QStringList());
    // Switched off.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.005'"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))}});
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 0"));
    EXPECT_EQ(linhasCom(montar(), {"IDCSRT_ZD08", "HASHCSRT_ZD09"}), QStringList());
}

TEST_F(Tx2NFeBanco, AnInvoiceWithoutItsChargeRowHasNoChargeBlockEvenWithInstalments)
{
    semeia({"sem fatura", true, nullptr,
            [](db::Connection &c) {
                c.execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_FATURA2"));
            }});
    const QString tx2 = montar();
    EXPECT_FALSE(tx2.contains(QStringLiteral("INCLUIRCOBRANCA")));
    EXPECT_FALSE(tx2.contains(QStringLiteral("NDUP_Y08")));
    // The native manager's rule: the charge only with instalments.
    // The invoice's row with a zero instalment: billed, nothing to pay in instalments.
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NFAT, VORIG, VLIQ, NDUP, DVENC, VDUP) "
                               "VALUES (101, '1234', '2850.00', '2850.00', '001', '2027-01-15', '0.00')"));
    EXPECT_EQ(linhasCom(montar(), {"INCLUIRCOBRANCA", "NFAT_Y03"}), (QStringList{QStringLiteral("INCLUIRCOBRANCA"), QStringLiteral("NFAT_Y03=1234")}));
    ContextoTx2NFe nativo = contexto();
    nativo.opcoes.cobrancaSoComParcelas = true;
    QString chave;
    EXPECT_FALSE(montarTx2NFe(c(), 101, nativo, chave).join(QLatin1Char('\n')).contains(QStringLiteral("INCLUIRCOBRANCA")));
}

// The charge as the invoice's view gives it, one row per instalment: the bill from the first row (by number), the
// instalments above zero numbered by position in the order of their numbers, however the rows were stored; an
// instalment of zero is no instalment, a discount left empty is written as zero.
TEST_F(Tx2NFeBanco, TheChargeIsTheFirstRowsBillAndEachInstalmentAboveZeroInTheOrderOfItsNumber)
{
    semeia({"tres parcelas", true, nullptr,
            [](db::Connection &c) {
                c.execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_FATURA2"));
                for (const char *linha : {"'003', '2027-03-15', '0.00'", "'002', '2027-02-15', '1000.00'", "'001', '2027-01-15', '1850.00'"})
                    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NFAT, VORIG, VLIQ, NDUP, DVENC, VDUP) "
                                             "VALUES (101, '1234', '2850.00', '2850.00', %1)")
                                  .arg(QLatin1String(linha)));
            }});
    EXPECT_EQ(linhasCom(montar(), {"INCLUIRCOBRANCA", "SALVARCOBRANCA", "NFAT_Y03", "VORIG_Y04", "VDESC_Y05", "VLIQ_Y06", "NDUP_Y08", "DVENC_Y09", "VDUP_Y10"}),
              (QStringList{QStringLiteral("INCLUIRCOBRANCA"), QStringLiteral("NFAT_Y03=1234"), QStringLiteral("VORIG_Y04=2850.00"),
                           QStringLiteral("VDESC_Y05=0.00"), QStringLiteral("VLIQ_Y06=2850.00"), QStringLiteral("SALVARCOBRANCA"),
                           QStringLiteral("INCLUIRCOBRANCA"), QStringLiteral("NDUP_Y08=001"), QStringLiteral("DVENC_Y09=2027-01-15"),
                           QStringLiteral("VDUP_Y10=1850.00"), QStringLiteral("SALVARCOBRANCA"), QStringLiteral("INCLUIRCOBRANCA"),
                           QStringLiteral("NDUP_Y08=002"), QStringLiteral("DVENC_Y09=2027-02-15"), QStringLiteral("VDUP_Y10=1000.00"),
                           QStringLiteral("SALVARCOBRANCA")}));
}

// Payment types 16 to 19 only from note 2020.006's in-force date on: before it the server-mode console logs the
// refusal in red, puts the invoice back in typing and builds nothing.
TEST_F(Tx2NFeBanco, PaymentTypes16To19BeforeTheirNoteStopTheSendAndReturnTheInvoiceToTyping)
{
    semeia({"pagamento 17", true, [](Colunas &cab, QList<Colunas> &) { cab["FORMA_PGTO_SEFAZ"] = "17"; }, nullptr});
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.006' AND VERSAO = 1"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2099, 3, 1), QTime(0, 0))}});
    QStringList vermelhas;
    ContextoTx2NFe ctx = contexto();
    ctx.log = [&](const QString &t, bool erro) {
        if (erro)
            vermelhas << t;
    };
    edoc::TNFe nfe;
    nfe.id_nota = 101;
    EXPECT_THROW(edoc_server::montarTx2NFe(c(), nfe, ctx), PagamentoForaDeVigencia);
    EXPECT_EQ(vermelhas, QStringList{QString::fromUtf8("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia "
                                                       "01/03/2099 para o ambiente de Homologação.")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).toString(), "D");
    // On or after the date the type is accepted.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.006' AND VERSAO = 1"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))}});
    edoc_server::montarTx2NFe(c(), nfe, ctx);
    EXPECT_TRUE(nfe.NFe.contains(QStringLiteral("TPAG_YA02=17")));
    EXPECT_EQ(nfe.chave_acesso, kChave);
}

// Before note 2020.006 the intermediary indicator is taken out of a non-card invoice and no YB part is written.
TEST_F(Tx2NFeBanco, BeforeTheIntermediaryNoteTheIndicatorAndTheIntermediaryPartAreLeftOut)
{
    semeia({"intermediador", true, [](Colunas &cab, QList<Colunas> &) { cab["UTILIZA_INTERMEDIADOR"] = 1; },
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) "
                                         "VALUES (7, '22333444000155', 'LOJA-BOACARNE')"));
            }});
    EXPECT_EQ(linhasCom(montar(), {"INDINTERMED_B25C", "INCLUIRPARTE=YB", "CNPJ_YB02", "IDCADINTTRAN_YB03", "TPINTEGRA_YA04A"}),
              (QStringList{QStringLiteral("INDINTERMED_B25C=1"), QStringLiteral("TPINTEGRA_YA04A=1"), QStringLiteral("INCLUIRPARTE=YB"),
                           QStringLiteral("CNPJ_YB02=22333444000155"), QStringLiteral("IDCADINTTRAN_YB03=LOJA-BOACARNE")}));
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.006'"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2099, 1, 1), QTime(0, 0))}});
    EXPECT_EQ(linhasCom(montar(), {"INDINTERMED_B25C", "INCLUIRPARTE=YB", "TPINTEGRA_YA04A"}), QStringList());
}

// The decisions of an item by its tax situation and its product, one change of the domestic sale's first item each.
TEST_F(Tx2NFeBanco, EachItemWritesTheFieldsItsSituationCalls)
{
    semeia({"itens", true, nullptr, nullptr});
    const auto icms = {"ORIG_N11", "CST_N12", "CSOSN_N12A", "MODBC_N13", "VBC_N15", "PICMS_N16", "VICMS_N17", "VBCFCP_N17A", "PFCP_N17B",
                       "VFCP_N17C", "VBCFCPST_N23A", "PFCPST_N23B", "VFCPST_N23D", "MODBCST_N18", "PMVAST_N19", "VBCST_N21", "PICMSST_N22",
                       "VICMSST_N23", "PREDBC_N14", "VICMSDESON_N28A", "MOTDESICMS_N28", "PCREDSN_N29", "VCREDICMSSN_N30"};
    const struct
    {
        const char *nome;
        const char *muda; // SET clause on the item
        const char *empresa; // SET clause on the company, or null
        std::initializer_list<const char *> prefixos;
        QStringList esperado;
    } casos[] = {
        {"CST 51 with a base of 0.00: no base, rate or value", "TAG_ICMS = '051', VALOR_BASE_ICMS = '0.00'", nullptr, icms,
         {"ORIG_N11=0", "CST_N12=51", "MODBC_N13=3"}},
        {"rate 18 with a poverty fund of 2: the ICMS rate less the fund",
         "TAG_ICMS = '000', ALIQ_ICMS = '18.0000', VALOR_ICMS = '459.00', PERC_FCP = '2.0000', BASE_FCP = '2550.00', VALOR_FCP = '51.00'", nullptr,
         icms, {"ORIG_N11=0", "CST_N12=00", "MODBC_N13=3", "VBC_N15=2550.00", "PICMS_N16=16.0000", "VICMS_N17=408.00", "PFCP_N17B=2.0000", "VFCP_N17C=51.00"}},
        {"code 203: the substitution fields without the fund's", "TAG_ICMS = '203', MOD_BC_ST = '4', MVA_ST = '30.0000', VALOR_BASE_ST = '3315.00', "
         "ALIQ_ST = '18.0000', VALOR_ST = '137.70', BASE_FCP_ST = '3315.00', PERC_FCP_ST = '2.0000', VALOR_FCP_ST = '66.30'", nullptr, icms,
         {"ORIG_N11=0", "CST_N12=203", "MODBC_N13=3", "MODBCST_N18=4", "PMVAST_N19=30.0000", "VBCST_N21=3315.00", "PICMSST_N22=16.0000", "VICMSST_N23=71.40"}},
        {"the simplified regime's 102: origin 0, the CSOSN and no CST", "TAG_ICMS = '102'", "REGIME_TRIBUTARIO = 1", icms,
         {"ORIG_N11=0", "MODBC_N13=3", "CSOSN_N12A=102"}},
        {"the rates and values spelled without decimals or with more digits than a double keeps: the same numbers",
         "TAG_ICMS = '000', ALIQ_ICMS = '18', VALOR_ICMS = '459', PERC_FCP = '2.0000000000000000', BASE_FCP = '2550', VALOR_FCP = '-0051.000'", nullptr,
         icms, {"ORIG_N11=0", "CST_N12=00", "MODBC_N13=3", "VBC_N15=2550.00", "PICMS_N16=16.0000", "VICMS_N17=510.00", "PFCP_N17B=2.0000000000000000",
                "VFCP_N17C=-51.00"}},
        {"an exempt item with its reason", "TAG_ICMS = '040', VALOR_ICMS_DESONERADO = '45.90', MOTIVO_DESONERACAO = '9'", nullptr, icms,
         {"ORIG_N11=0", "CST_N12=40", "VICMSDESON_N28A=45.90", "MOTDESICMS_N28=9"}},
        {"a value-only return: no quantities", "TIPO_DEVOLUCAO = 'V'", nullptr, {"QCOM_I10", "QTRIB_I14"}, {"QCOM_I10=0", "QTRIB_I14=0"}},
        {"the commercial unit first, then the unit", "UNIDADE_COMERCIAL = 'CX', QUANTIDADE_COMERCIAL = '10.0000', VALOR_UNITARIO_COMERCIAL = '255.0000000000'",
         nullptr, {"UCOM_I09", "QCOM_I10", "VUNCOM_I10A", "UTRIB_I13"}, {"UCOM_I09=CX", "QCOM_I10=10.0000", "VUNCOM_I10A=255.0000000000", "UTRIB_I13=KG"}},
        {"the DUN-14 before the EAN; the taxable code the EAN", "DUN14 = ' 17891234567892 ', EAN = '7891234567895'", nullptr, {"CEAN_I03", "CEANTRIB_I12"},
         {"CEAN_I03=17891234567892", "CEANTRIB_I12=7891234567895"}},
        {"the customer's item code before the description, its order item", "ITEM_CLIENTE = 'CLI-77', ITEM_PEDIDO_CLIENTE = '12'", nullptr,
         {"XPROD_I04", "NITEMPED_I61"}, {"XPROD_I04=CLI-77 - CONTRAFILE BOVINO RESFRIADO", "NITEMPED_I61=000012"}},
        {"PIS and COFINS by quantity (CST 03)", "CST_PIS = '03', CST_COFINS = '03', VALOR_PIS = '12.5', VALOR_COFINS = '30'", nullptr,
         {"CST_Q06", "VBC_Q07", "PPIS_Q08", "VPIS_Q09", "QBCPROD_Q10", "VALIQPROD_Q11", "CST_S06", "VBC_S07", "QBCPROD_S09", "VALIQPROD_S10"},
         {"CST_Q06=03", "VPIS_Q09=12.5", "QBCPROD_Q10=100.0000", "VALIQPROD_Q11=12.5000", "CST_S06=03", "QBCPROD_S09=100.0000", "VALIQPROD_S10=30.0000"}},
        {"an item with only a drawback: a detExport with only its number", "NUMERO_DRAWNBACK = '20240009999'", nullptr,
         {"INCLUIRPARTE=", "nDraw_I51", "SALVARPARTE="}, {"INCLUIRPARTE=detExport", "nDraw_I51=20240009999", "SALVARPARTE=detExport"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        c().execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_ITEM_NFE2 WHERE ID_ITEM_NOTA = 1001"));
        insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), itemContrafile());
        c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3"));
        c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_ITEM_NFE2 SET %1 WHERE ID_ITEM_NOTA = 1001").arg(QLatin1String(k.muda)));
        if (k.empresa)
            c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET %1").arg(QLatin1String(k.empresa)));
        EXPECT_EQ(linhasDoItem(montar(), k.prefixos), k.esperado);
    }
}

// An invoice of many items: each item block in its order with its own row's values, the same block its situation
// writes for a single item (the rows read one by one from the first to the last).
TEST_F(Tx2NFeBanco, AnInvoiceOfManyItemsWritesEachItemsOwnBlockInItsOrder)
{
    semeia({"itens", true, nullptr, nullptr});
    c().execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_ITEM_NFE2"));
    constexpr int kItens = 300;
    for (int k = 1; k <= kItens; ++k) {
        Colunas i = k % 2 ? itemContrafile() : tx2_nfe_golden::itemMiudos();
        i["ID_ITEM_NOTA"] = 5000 + k;
        i["NUMERO_ITEM"] = k;
        i["CODIGO_PRODUTO"] = QString::number(70000 + k);
        insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), i);
    }
    const QString tx2 = montar();
    QList<QStringList> blocos;
    for (const QString &l : tx2.split(QLatin1Char('\n'))) {
        if (l == QLatin1String("INCLUIRITEM"))
            blocos.append(QStringList());
        else if (l == QLatin1String("SALVARITEM"))
            blocos.last().append(QStringLiteral("(fim)"));
        else if (!blocos.isEmpty() && (blocos.last().isEmpty() || blocos.last().last() != QLatin1String("(fim)")))
            blocos.last().append(l);
    }
    ASSERT_EQ(blocos.size(), kItens);
    // A block without its position, code and order item is that of its product.
    const auto proprio = [](QStringList b) {
        b.removeIf([](const QString &l) {
            return l.startsWith(QLatin1String("NITEM_H02=")) || l.startsWith(QLatin1String("CPROD_I02=")) || l.startsWith(QLatin1String("NITEMPED_I61="));
        });
        return b;
    };
    for (int k = 1; k <= kItens; ++k) {
        SCOPED_TRACE(k);
        const QStringList &b = blocos.at(k - 1);
        EXPECT_TRUE(b.contains(QStringLiteral("NITEM_H02=%1").arg(k)));
        EXPECT_TRUE(b.contains(QStringLiteral("CPROD_I02=%1").arg(70000 + k)));
        EXPECT_TRUE(b.contains(QStringLiteral("NITEMPED_I61=%1").arg(k, 6, 10, QLatin1Char('0'))));
        EXPECT_TRUE(b.contains(k % 2 ? QStringLiteral("CST_N12=00") : QStringLiteral("CST_N12=40")));
        EXPECT_TRUE(b.contains(k % 2 ? QStringLiteral("VPIS_Q09=42.08") : QStringLiteral("VPIS_Q09=4.95")));
        EXPECT_EQ(proprio(b), proprio(blocos.at((k - 1) % 2)));
    }
}

// The item blocks of a text, each as its lines between INCLUIRITEM and SALVARITEM.
QList<QStringList> blocosDosItens(const QString &tx2)
{
    QList<QStringList> blocos;
    bool dentro = false;
    for (const QString &l : tx2.split(QLatin1Char('\n'))) {
        if (l == QLatin1String("INCLUIRITEM")) {
            blocos.append(QStringList());
            dentro = true;
        } else if (l == QLatin1String("SALVARITEM")) {
            dentro = false;
        } else if (dentro) {
            blocos.last().append(l);
        }
    }
    return blocos;
}

// An item's presumed credit is its part I05G after the item's fields, and its own export fields follow without a
// part; the other item has neither.
TEST_F(Tx2NFeBanco, AnItemsPresumedCreditAndExportFieldsAreWrittenInItsOwnBlock)
{
    semeia({"credito e exportacao", true, nullptr, [](db::Connection &c) {
                insere(c, QStringLiteral("KORVA_NFE.ITEM_NOTA_CREDITO_PRESUMIDO"),
                       {{"ID_ITEM_NOTA", 1001}, {"CODIGO", "SP120001"}, {"PERCENTUAL", "2.0000"}, {"VALOR", "51.00"}});
                insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_EXPORTACAO2"),
                       {{"ID_ITEM_NOTA", 1001}, {"NUMERO_DRAWBACK", "20261234567"}, {"NUMERO_RE", "261234567890"},
                        {"CHAVE_NFE", "35261198765432000198550010000004561000004568"}, {"QUANTIDADE_EXPORTADA", "100.0000"}});
            }});
    const QList<QStringList> blocos = blocosDosItens(montar());
    ASSERT_EQ(blocos.size(), 2);
    const auto partes = [](const QStringList &bloco) {
        QStringList out;
        for (const QString &l : bloco)
            for (const char *p : {"INCLUIRPARTE=", "SALVARPARTE=", "CCREDPRESUMIDO_I05H=", "PCREDPRESUMIDO_I05I=", "VCREDPRESUMIDO_I05J=", "NDRAW_I51=",
                                  "NRE_I53=", "CHNFE_I54=", "QEXPORT_I55="})
                if (l.startsWith(QLatin1String(p)))
                    out << l;
        return out;
    };
    EXPECT_EQ(partes(blocos.at(0)),
              (QStringList{QStringLiteral("INCLUIRPARTE=I05G"), QStringLiteral("CCREDPRESUMIDO_I05H=SP120001"), QStringLiteral("PCREDPRESUMIDO_I05I=2.0000"),
                           QStringLiteral("VCREDPRESUMIDO_I05J=51.00"), QStringLiteral("SALVARPARTE=I05G"), QStringLiteral("NDRAW_I51=20261234567"),
                           QStringLiteral("NRE_I53=261234567890"), QStringLiteral("CHNFE_I54=35261198765432000198550010000004561000004568"),
                           QStringLiteral("QEXPORT_I55=100.0000")}));
    EXPECT_EQ(partes(blocos.at(1)), QStringList());
}

// The items' parts are read once for the invoice, never item by item, and only those its items have: an invoice
// of plain items counts them in one statement whatever its size; a declaration brings the reads of the
// declarations and of their additions.
TEST_F(Tx2NFeBanco, TheItemsPartsAreReadOnceForTheInvoiceAndOnlyThoseItHas)
{
    semeia({"partes", true, nullptr, nullptr});
    QStringList comandos;
    c().observeCommands([&](const QString &comando) { comandos << comando; });
    const auto quantos = [&](const char *tabela) {
        return int(std::count_if(comandos.begin(), comandos.end(), [&](const QString &s) { return s.contains(QLatin1String(tabela), Qt::CaseInsensitive); }));
    };
    struct Leitura
    {
        int di, adicoes, credito, exportacao, indireta, combustivel;
        bool operator==(const Leitura &) const = default;
    };
    const auto leituras = [&] {
        return Leitura{quantos("VW_ITEM_DI2"), quantos("VW_ITEM_DI_ADICAO2"), quantos("ITEM_NOTA_CREDITO_PRESUMIDO"), quantos("VW_ITEM_EXPORTACAO2"),
                       quantos("VW_ITEM_EXPORTACAO_INDIRETA2"), quantos("PRODUTO_ORIGEM_COMBUSTIVEL")};
    };

    montar();
    EXPECT_TRUE(leituras() == (Leitura{1, 0, 1, 1, 0, 1})) << comandos.join(QLatin1Char('\n')).toStdString();
    const qsizetype deDuasLinhas = comandos.size();

    for (int k = 3; k <= 300; ++k) {
        Colunas i = itemMiudos();
        i["ID_ITEM_NOTA"] = 5000 + k;
        i["NUMERO_ITEM"] = k;
        insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), i);
    }
    comandos.clear();
    EXPECT_EQ(blocosDosItens(montar()).size(), 300);
    EXPECT_EQ(comandos.size(), deDuasLinhas);
    EXPECT_TRUE(leituras() == (Leitura{1, 0, 1, 1, 0, 1}));

    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_ITEM_DI2 (ID_ITEM_NOTA, NUMERO_DI) VALUES (1001, '2612345678')"));
    comandos.clear();
    const QString tx2 = montar();
    EXPECT_TRUE(leituras() == (Leitura{2, 1, 1, 1, 0, 1})) << comandos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhasDoItem(tx2, {"INCLUIRPARTE=DI", "NDI_I19="}), (QStringList{QStringLiteral("INCLUIRPARTE=DI"), QStringLiteral("NDI_I19=2612345678")}));
}

// The document's totals follow the codes of all its items, the last one included (the item rows are read one
// by one and written before the document block): the simplified regime's base is 0 unless an item is coded 900,
// and the single-phase totals are written once an item is coded 002, 015 or 053.
TEST_F(Tx2NFeBanco, TheTotalsFollowTheCodesOfEveryItemUpToTheLast)
{
    semeia({"itens", true, nullptr, nullptr});
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NFE2_VENDA SET QBC_MONO = '100.0000', VALOR_ICMS_MONO = '12.00'"));
    const struct
    {
        int regime;
        const char *ultimo; // the last item's code; the items before it are coded 000
        QStringList esperado;
    } casos[] = {
        {1, "000", {"VBC_W03=0"}},
        {1, "900", {"VBC_W03=2550.00"}},
        {3, "000", {"VBC_W03=2550.00"}},
        {3, "002", {"VBC_W03=0", "QBCMONO_W06B1=100.0000", "VICMSMONO_W06C=12.00"}},
        {3, "053", {"VBC_W03=0", "QBCMONO_W06B1=100.0000", "VICMSMONO_W06C=12.00"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.ultimo) + " regime " + std::to_string(k.regime));
        c().execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_ITEM_NFE2"));
        for (int n = 1; n <= 3; ++n) {
            Colunas i = itemContrafile();
            i["ID_ITEM_NOTA"] = 6000 + n;
            i["NUMERO_ITEM"] = n;
            i["TAG_ICMS"] = n == 3 ? QString::fromLatin1(k.ultimo) : QStringLiteral("000");
            insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), i);
        }
        c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = %1").arg(k.regime));
        QStringList totais;
        for (const QString &l : montar().split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("VBC_W03=")) || l.startsWith(QLatin1String("QBCMONO_W06B1=")) || l.startsWith(QLatin1String("VICMSMONO_W06C=")))
                totais << l;
        EXPECT_EQ(totais.join(QLatin1Char(' ')).toStdString(), k.esperado.join(QLatin1Char(' ')).toStdString());
    }
}

// An exempt CST 20 item with a 10 % base reduction and a poverty fund of 2 %, on each layout: 4.00 writes the
// rate and value less the fund, the fund's fields and the exemption in vICMSDeson_N28a, its reason only with a
// benefit code and the deduction flag only once note 2023.004 1.11 is in force; 3.10 writes the plain rate and
// value, no fund, the exemption in vICMSDeson_N27a and its reason for CST 20.
TEST_F(Tx2NFeBanco, AnExemptItemOnEachLayout)
{
    const auto campos = {"VBC_N15", "PICMS_N16", "VICMS_N17", "VBCFCP_N17A", "PFCP_N17B", "VFCP_N17C", "VICMSDESON_N2", "PREDBC_N14",
                         "MOTDESICMS_N28", "INDDEDUZDESON_N28B"};
    const char *const item = "TAG_ICMS = '020', P_RED_BC = '10.0000', VALOR_BASE_ICMS = '2295.00', ALIQ_ICMS = '18.0000', VALOR_ICMS = '413.10', "
                             "PERC_FCP = '2.0000', BASE_FCP = '2295.00', VALOR_FCP = '45.90', VALOR_ICMS_DESONERADO = '45.90', MOTIVO_DESONERACAO = '%1'";
    const struct
    {
        const char *nome;
        bool leiaute400;
        const char *motivo;
        const char *beneficio; // the item's benefit code, or null
        bool nota2023004;
        QStringList esperado;
    } casos[] = {
        {"4.00", true, "9", nullptr, false,
         {"VBC_N15=2295.00", "PICMS_N16=16.0000", "VICMS_N17=367.20", "VBCFCP_N17A=2295.00", "PFCP_N17B=2.0000", "VFCP_N17C=45.90",
          "VICMSDESON_N28A=45.90", "PREDBC_N14=10.0000"}},
        {"4.00 with a benefit code: the reason", true, "9", "SP800001", false,
         {"VBC_N15=2295.00", "PICMS_N16=16.0000", "VICMS_N17=367.20", "VBCFCP_N17A=2295.00", "PFCP_N17B=2.0000", "VFCP_N17C=45.90",
          "VICMSDESON_N28A=45.90", "PREDBC_N14=10.0000", "MOTDESICMS_N28=9"}},
        {"4.00 under note 2023.004: reason 9 is not deducted", true, "9", nullptr, true,
         {"VBC_N15=2295.00", "PICMS_N16=16.0000", "VICMS_N17=367.20", "VBCFCP_N17A=2295.00", "PFCP_N17B=2.0000", "VFCP_N17C=45.90",
          "VICMSDESON_N28A=45.90", "PREDBC_N14=10.0000", "INDDEDUZDESON_N28B=0"}},
        {"4.00 under note 2023.004: reason 7 is deducted", true, "7", nullptr, true,
         {"VBC_N15=2295.00", "PICMS_N16=16.0000", "VICMS_N17=367.20", "VBCFCP_N17A=2295.00", "PFCP_N17B=2.0000", "VFCP_N17C=45.90",
          "VICMSDESON_N28A=45.90", "PREDBC_N14=10.0000", "INDDEDUZDESON_N28B=1"}},
        {"3.10", false, "9", nullptr, false,
         {"VBC_N15=2295.00", "PICMS_N16=18.0000", "VICMS_N17=413.10", "PREDBC_N14=10.0000", "MOTDESICMS_N28=9", "VICMSDESON_N27A=45.90"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        SetUp(); // a database of its own for each case
        semeia({"isento", k.leiaute400, nullptr, nullptr});
        c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_ITEM_NFE2 SET %1 WHERE ID_ITEM_NOTA = 1001").arg(QString::fromLatin1(item).arg(QLatin1String(k.motivo))));
        if (k.beneficio)
            c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_ITEM_NFE2 SET CODIGO_BENEFICIO = :B WHERE ID_ITEM_NOTA = 1001"),
                        {{QStringLiteral("B"), QString::fromLatin1(k.beneficio)}});
        if (k.nota2023004)
            vigencia("2023.004", 1.11, QDate(2024, 1, 1));
        EXPECT_EQ(linhasDoItem(montar(), campos), k.esperado);
    }
}

// At the installation that invoices packed products by box, a product of 12 a box goes out in boxes.
TEST_F(Tx2NFeBanco, APackedProductIsInvoicedInBoxesWhereTheInstallationDoesSo)
{
    semeia({"caixas", true,
            [](Colunas &, QList<Colunas> &itens) {
                itens[0]["QUANTIDADE_EMBALAGEM"] = 12;
                itens[0]["APURACAO_QUANTIDADE_EXPEDIDA"] = 1;
                itens[0]["QUANTIDADE"] = "120.0000";
                itens[0]["VALOR_UNITARIO"] = "2.1250000000";
                itens[0]["VALOR_TOTAL"] = "255.00";
                itens[0]["GTIN14_EMBALAGEM"] = "17891234567892";
                itens[0]["EAN"] = "7891234567895";
            },
            nullptr});
    const auto campos = {"CEAN_I03", "UCOM_I09", "QCOM_I10", "VUNCOM_I10A", "CEANTRIB_I12", "UTRIB_I13", "QTRIB_I14"};
    EXPECT_EQ(linhasDoItem(montar(), campos), (QStringList{"CEAN_I03=7891234567895", "UCOM_I09=KG", "QCOM_I10=120.0000", "VUNCOM_I10A=2.1250000000",
                                                            "CEANTRIB_I12=7891234567895", "UTRIB_I13=KG", "QTRIB_I14=120.0000"}));
    c().execute(QStringLiteral("INSERT INTO KORVA.PARAMETERS (NAME, VALUE) VALUES ('LOMWICK', '1')"));
    EXPECT_EQ(linhasDoItem(montar(), campos), (QStringList{"CEAN_I03=17891234567892", "UCOM_I09=CX", "QCOM_I10=10.0000", "VUNCOM_I10A=25.5000000000",
                                                            "CEANTRIB_I12=7891234567895", "UTRIB_I13=KG", "QTRIB_I14=120.0000"}));
    // A box code that fails the GTIN check: the EAN.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_ITEM_NFE2 SET GTIN14_EMBALAGEM = '17891234567891' WHERE ID_ITEM_NOTA = 1001"));
    EXPECT_EQ(linhasDoItem(montar(), {"CEAN_I03"}), QStringList{"CEAN_I03=7891234567895"});
}

// The documents a return refers to, each source in its order: the invoices by key, a fiscal printer's coupon by
// its model, printer and number, an electronic coupon by key; the native manager writes a repeated key once.
TEST_F(Tx2NFeBanco, AReturnRefersToInvoicesAndCouponsEachInItsForm)
{
    semeia({"referencias", true, [](Colunas &cab, QList<Colunas> &) { cab["FINALIDADE_EMISSAO"] = 4; },
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (2, '2D'), (65, '65')"));
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, ID_MODELO_DOCUMENTO_EFD, SERIE, "
                                         "NUMERO_DOCUMENTO) VALUES (201, '35261198765432000198550010000007771000007771', 'A', 55, '1', 777), "
                                         "(202, NULL, 'A', 2, '1', 4567), (203, '35261198765432000198650010000001231000001230', 'A', 65, '1', 123), "
                                         "(204, '35261198765432000198550010000007771000007771', 'A', 55, '1', 777)"));
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES "
                                         "(101, 201), (101, 202), (101, 203), (101, 204)"));
            }});
    const auto campos = {"INCLUIRPARTE=Nref", "REFNFE_BA02", "MOD_BA21", "NECF_BA22", "NCOO_BA23"};
    const QStringList nfe{"INCLUIRPARTE=Nref", "REFNFE_BA02=35261198765432000198550010000007771000007771"};
    const QStringList ecf{"INCLUIRPARTE=Nref", "MOD_BA21=2D", "NECF_BA22=001", "NCOO_BA23=4567"};
    const QStringList cupom{"INCLUIRPARTE=Nref", "REFNFE_BA02=35261198765432000198650010000001231000001230"};
    EXPECT_EQ(linhasCom(montar(), campos), nfe + nfe + ecf + cupom);
    ContextoTx2NFe nativo = contexto();
    nativo.opcoes.referenciasSemRepeticao = true;
    QString chave;
    EXPECT_EQ(linhasCom(montarTx2NFe(c(), 101, nativo, chave).join(QLatin1Char('\n')), campos), nfe + ecf + cupom);
}

// The referenced documents of a text, one entry per part "Nref", its lines joined by "|".
QStringList referenciasDe(const QString &tx2)
{
    QStringList out, parte;
    bool dentro = false;
    for (const QString &l : tx2.split(QLatin1Char('\n'))) {
        if (l == QLatin1String("INCLUIRPARTE=Nref")) {
            dentro = true;
            parte.clear();
        } else if (l == QLatin1String("SALVARPARTE=Nref")) {
            dentro = false;
            out << parte.join(QLatin1Char('|'));
        } else if (dentro) {
            parte << l;
        }
    }
    return out;
}

// The entry invoice a complementary entry complements, by layout, purpose and what is known of it: a model-1
// invoice received without key by its data (only with a 14-digit document), its NF-e by key once authorised, a
// producer invoice for an adjustment, and the received key on layout 4.00.
TEST_F(Tx2NFeBanco, AComplementaryEntryRefersToTheComplementedInvoiceInTheFormItsCaseCalls)
{
    semeia({"complemento", true, devolucaoDeCompra, nullptr, false});
    const QString k = QStringLiteral("35261198765432000198550010000007771000007771");
    const QString r = QStringLiteral("35261198765432000198550010000007781000007786");
    const struct
    {
        const char *caso;
        const char *versao;
        int tipo, finalidade;
        Colunas linha;
        QStringList esperado;
    } casos[] = {
        {"modelo 1 sem chave", "4.00", 0, 2, {{"MODELO", "1"}, {"DOCUMENTO", "98.765.432/0001-98"}, {"SERIE", "A"}},
         {"CUF_BA04=35|AAMM_BA05=2611|CNPJ_BA06=98765432000198|MOD_BA07=01|SERIE_BA08=0|NNF_BA09=5521"}},
        {"modelo 1 de pessoa fisica", "4.00", 0, 2, {{"MODELO", "01"}, {"DOCUMENTO", "12345678909"}, {"SERIE", "1"}}, {}},
        {"modelo 1 com NF-e autorizada", "4.00", 0, 2, {{"MODELO", "1"}, {"DOCUMENTO", "12345678909"}, {"SITUACAO", "A"}, {"CHAVE_ACESSO", k}},
         {"REFNFE_BA02=" + k}},
        {"ajuste de produtor", "4.00", 0, 3, {{"MODELO", "04"}, {"DOCUMENTO", "123.456.789-09"}, {"SERIE", "2"}},
         {"CUF_BA11=35|AAMM_BA12=2611|CPF_BA14=12345678909|IE_BA15=ISENTO|MOD_BA16=04|SERIE_BA17=2|NNF_BA18=5521"}},
        {"ajuste de empresa", "4.00", 0, 3, {{"MODELO", "04"}, {"DOCUMENTO", "98765432000198"}, {"IE", "11.222.333"}, {"SERIE", "2"}},
         {"CUF_BA11=35|AAMM_BA12=2611|CNPJ_BA13=98765432000198|IE_BA15=11222333|MOD_BA16=04|SERIE_BA17=2|NNF_BA18=5521"}},
        {"chave recebida", "4.00", 0, 2, {{"MODELO", "55"}, {"CHAVE_RECEBIDA", r}}, {"REFNFE_BA02=" + r}},
        {"chave recebida, nota normal", "4.00", 0, 1, {{"MODELO", "55"}, {"CHAVE_RECEBIDA", r}}, {"REFNFE_BA02=" + r}},
        {"3.10: a NF-e autorizada", "3.10", 0, 1, {{"MODELO", "55"}, {"CHAVE_RECEBIDA", r}, {"SITUACAO", "A"}, {"CHAVE_ACESSO", k}}, {"REFNFE_BA02=" + k}},
        {"modelo 55 sem chave", "4.00", 0, 2, {{"MODELO", "55"}, {"DOCUMENTO", "98765432000198"}}, {}},
        // A CNPJ with letters keeps them, in upper case ("12ABC34501DE" gives check digits 3 and 5, "9XK2MPQR0001"
        // 0 and 2, each character worth its code minus 48).
        {"modelo 1 de CNPJ com letras", "4.00", 0, 2, {{"MODELO", "1"}, {"DOCUMENTO", "12.abc.345/01de-35"}, {"SERIE", "1"}},
         {"CUF_BA04=35|AAMM_BA05=2611|CNPJ_BA06=12ABC34501DE35|MOD_BA07=01|SERIE_BA08=1|NNF_BA09=5521"}},
        {"ajuste de empresa de CNPJ com letras", "4.00", 0, 3, {{"MODELO", "04"}, {"DOCUMENTO", "9X.K2M.PQR/0001-02"}, {"SERIE", "2"}},
         {"CUF_BA11=35|AAMM_BA12=2611|CNPJ_BA13=9XK2MPQR000102|IE_BA15=ISENTO|MOD_BA16=04|SERIE_BA17=2|NNF_BA18=5521"}},
        {"nota de saida", "4.00", 1, 2, {{"MODELO", "55"}, {"CHAVE_RECEBIDA", r}}, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        c().execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_NFE_REFERENCIA2"));
        Colunas linha = caso.linha;
        linha.insert("CUF", "35");
        linha.insert("AAMM", "2611");
        linha.insert("NUMERO", "5521");
        referencia(c(), 1, 1, linha);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = :V"), db::Params{{QStringLiteral("V"), QString::fromLatin1(caso.versao)}});
        db::Params p;
        p.set(QStringLiteral("T"), caso.tipo, db::ParamType::Integer);
        p.set(QStringLiteral("F"), caso.finalidade, db::ParamType::Integer);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NFE2_VENDA SET TIPO_DOCUMENTO = :T, FINALIDADE_EMISSAO = :F"), p);
        EXPECT_EQ(referenciasDe(montar()), caso.esperado);
    }
}

// The sources after the returned documents, each in its place: the exit invoices of the entry invoice (model 55,
// neither cancelled nor refused, not already referenced), the exit invoice's documents once each, the producer
// invoices by key or by data, the indirect-export purchases of a return; a company on layout version 2 writes
// that layout's names, except the producer invoice's number.
TEST_F(Tx2NFeBanco, TheLaterReferenceSourcesFollowInTheirOrderAndVersion2WritesItsNames)
{
    semeia({"fontes", true, nullptr,
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, ID_MODELO_DOCUMENTO_EFD) VALUES "
                                         "(221, '33333333333333333333333333333333333333333333', 'A', 55)"));
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 221)"));
                auto chave = [](char d) { return QString(44, QLatin1Char(d)); };
                referencia(c, 9, 1, {{"CHAVE_ACESSO", chave('6')}});
                referencia(c, 8, 1,
                           {{"MODELO", "6"}, {"CUF", "50"}, {"AAMM", "2612"}, {"DOCUMENTO", "12345678000195"}, {"SERIE", ""}, {"NUMERO", "77"}});
                referencia(c, 8, 2, {{"CHAVE_ACESSO", chave('5')}, {"MODELO", "55"}});
                referencia(c, 5, 1, {{"CHAVE_ACESSO", chave('4')}});
                referencia(c, 5, 2, {{"CHAVE_ACESSO", chave('4')}});
                referencia(c, 4, 1, {{"CHAVE_ACESSO", chave('1')}, {"MODELO", "55"}, {"SITUACAO", "A"}});
                referencia(c, 4, 2, {{"CHAVE_ACESSO", chave('2')}, {"MODELO", "55"}, {"SITUACAO", "C"}});
                referencia(c, 4, 3, {{"CHAVE_ACESSO", chave('3')}, {"MODELO", "55"}, {"SITUACAO", "A"}});
                referencia(c, 4, 4, {{"CHAVE_ACESSO", chave('7')}, {"MODELO", "57"}, {"SITUACAO", "A"}});
                referencia(c, 2, 1,
                           {{"SITUACAO_ENTRADA", "F"}, {"MODELO", "01"}, {"CUF", "41"}, {"AAMM", "2610"}, {"DOCUMENTO", "11222333000181"}, {"SERIE", "1"},
                            {"NUMERO", "880"}});
            },
            false});
    auto chave = [](char d) { return QString(44, QLatin1Char(d)); };
    EXPECT_EQ(referenciasDe(montar()),
              (QStringList{"CUF_BA04=41|AAMM_BA05=2610|CNPJ_BA06=11222333000181|MOD_BA07=01|SERIE_BA08=1|NNF_BA09=880", "REFNFE_BA02=" + chave('1'),
                           "REFNFE_BA02=" + chave('4'),
                           "CUF_BA11=50|AAMM_BA12=2612|CNPJ_BA13=12345678000195|IE_BA15=ISENTO|MOD_BA16=04|SERIE_BA17=0|NNF_BA18=77",
                           "REFNFE_BA02=" + chave('5'), "REFNFE_BA02=" + chave('6')}));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = '2.00'"));
    EXPECT_EQ(referenciasDe(montar()),
              (QStringList{"CUF_B15=41|AAMM_B16=2610|CNPJ_B17=11222333000181|MOD_B18=01|SERIE_B19=1|NNF_B20=880", "REFNFE_B13=" + chave('1'),
                           "REFNFE_B13=" + chave('4'),
                           "CUF_B20B=50|AAMM_B20C=2612|CNPJ_B20D=12345678000195|IE_B20F=ISENTO|MOD_B20F=04|SERIE_B20G=0|NNF_BA18=77",
                           "REFNFE_B13=" + chave('5'), "REFNFE_B13=" + chave('6')}));
}

// A return's documents on layout version 2: the key, the model-1 and the producer invoice under that layout's names.
TEST_F(Tx2NFeBanco, AReturnOnLayoutVersion2WritesThatLayoutsReferenceNames)
{
    const auto *cenario = std::find_if(std::begin(kCenarios), std::end(kCenarios),
                                       [](const Cenario &k) { return k.nome == std::string_view("devolucao_produtor_modelo1"); });
    ASSERT_NE(cenario, std::end(kCenarios));
    semeia(*cenario);
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, ID_MODELO_DOCUMENTO_EFD) VALUES "
                               "(201, '35261198765432000198550010000007771000007771', 'A', 55)"));
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 201)"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = '2.00'"));
    EXPECT_EQ(referenciasDe(montar()),
              (QStringList{"REFNFE_B13=35261198765432000198550010000007771000007771",
                           "CUF_B20B=35|AAMM_B20C=2611|CPF_B20E=12345678909|IE_B20F=123456789110|MOD_B20F=04|SERIE_B20G=1|NNF_BA18=3150",
                           "CUF_B15=41|AAMM_B16=2610|CNPJ_B17=11222333000181|MOD_B18=01|SERIE_B19=0|NNF_B20=4410"}));
}

// With note 2023.004 in force a card payment names the acquirer and the receiver, a boleto the bank agency; the
// taxpayer's observation goes into the document block.
TEST_F(Tx2NFeBanco, Note2023004AddsTheAcquirerTheReceiverAndTheBoletosAgency)
{
    semeia({"nota 2023.004", true,
            [](Colunas &cab, QList<Colunas> &) {
                cab["FORMA_PGTO_SEFAZ"] = "03";
                cab["TIPO_ESPECIE_COBRANCA"] = "CT";
                cab["SEQUENCIAL_PEDIDO"] = "9101";
                cab["CNPJ_CREDENCIADORA"] = "01.027.058/0001-91";
                cab["CNPJ_AGENCIA_TITULO"] = "00.000.000/1234-91";
                cab["UF_AGENCIA_TITULO"] = "SP";
            },
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, BANDEIRA, CODIGO_AUTORIZACAO) "
                                         "VALUES (1, 9101, 'ELO', '998877')"));
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_OBS_CONT2 (ID_NOTA, CAMPO, TEXTO) VALUES (101, 'Filial', 'FILIAL 02 - CAMPINAS')"));
            }});
    vigencia("2023.004", 1.11, QDate(2025, 1, 1));
    const auto pagamento = {"TPAG_YA02", "CNPJ_YA05", "TBAND_YA06", "CNPJPAG_YA03C", "UFPAG_YA03D", "CNPJRECEB_YA07A", "XCAMPO_Z05", "XTEXTO_Z06"};
    EXPECT_EQ(linhasCom(montar(), pagamento),
              (QStringList{"XCAMPO_Z05=Filial", "XTEXTO_Z06=FILIAL 02 - CAMPINAS", "TPAG_YA02=03", "CNPJ_YA05=01027058000191", "TBAND_YA06=06",
                           "CNPJPAG_YA03C=01027058000191", "CNPJRECEB_YA07A=12345678000195"}));
    // A boleto: the agency's CNPJ and state.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NFE2_VENDA SET FORMA_PGTO_SEFAZ = '15', TIPO_ESPECIE_COBRANCA = NULL"));
    EXPECT_EQ(linhasCom(montar(), pagamento), (QStringList{"XCAMPO_Z05=Filial", "XTEXTO_Z06=FILIAL 02 - CAMPINAS", "TPAG_YA02=15",
                                                           "CNPJPAG_YA03C=00000000123491", "UFPAG_YA03D=SP"}));
    // Before the note: neither.
    c().execute(QStringLiteral("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE CODIGO_TECNICO = '2023.004'"));
    EXPECT_EQ(linhasCom(montar(), pagamento), (QStringList{"XCAMPO_Z05=Filial", "XTEXTO_Z06=FILIAL 02 - CAMPINAS", "TPAG_YA02=15"}));
}

// The acquirer's, the boleto agency's and the receiving issuer's CNPJs with letters keep them, in upper case and
// without their masks ("12ABC34501DE" gives check digits 3 and 5, "9XK2MPQR0001" and "AB12CD34EF56" 0 and 2, each
// character worth its code minus 48).
TEST_F(Tx2NFeBanco, TheAcquirersAndTheAgencysCnpjsKeepTheirLetters)
{
    semeia({"nota 2023.004 de CNPJs com letras", true,
            [](Colunas &cab, QList<Colunas> &) {
                cab["FORMA_PGTO_SEFAZ"] = "03";
                cab["TIPO_ESPECIE_COBRANCA"] = "CT";
                cab["SEQUENCIAL_PEDIDO"] = "9101";
                cab["CNPJ_CREDENCIADORA"] = "12.abc.345/01de-35";
                cab["EMIT_DOCUMENTO"] = "AB12CD34EF5602";
                cab["CNPJ_AGENCIA_TITULO"] = "9X.K2M.PQR/0001-02";
                cab["UF_AGENCIA_TITULO"] = "SP";
            },
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, BANDEIRA, CODIGO_AUTORIZACAO) "
                                         "VALUES (1, 9101, 'ELO', '998877')"));
            }});
    vigencia("2023.004", 1.11, QDate(2025, 1, 1));
    const auto pagamento = {"TPAG_YA02", "CNPJ_YA05", "CNPJPAG_YA03C", "UFPAG_YA03D", "CNPJRECEB_YA07A"};
    EXPECT_EQ(linhasCom(montar(), pagamento),
              (QStringList{"TPAG_YA02=03", "CNPJ_YA05=12ABC34501DE35", "CNPJPAG_YA03C=12ABC34501DE35", "CNPJRECEB_YA07A=AB12CD34EF5602"}));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NFE2_VENDA SET FORMA_PGTO_SEFAZ = '15', TIPO_ESPECIE_COBRANCA = NULL"));
    EXPECT_EQ(linhasCom(montar(), pagamento), (QStringList{"TPAG_YA02=15", "CNPJPAG_YA03C=9XK2MPQR000102", "UFPAG_YA03D=SP"}));
}

TEST(Tx2NFeRegras, CardBrandsByTheLayoutsTable)
{
    const struct
    {
        const char *bandeira;
        const char *codigo;
    } casos[] = {{"VISA", "01"}, {"Mastercard", "02"}, {"mastercard", "02"}, {"American Express", "03"}, {"ELO", "06"}, {"GREENCARD", "16"},
                 {"HIPER", "17"}, {"JCB", "18"}, {"MAIS", "19"}, {"TICKET", "27"}, {" vr ", "26"}, {"NUBANK", "99"}, {"", "99"}};
    for (const auto &k : casos)
        EXPECT_EQ(codigoBandeiraCartao(QString::fromLatin1(k.bandeira)), QLatin1String(k.codigo)) << k.bandeira;
}

TEST(Tx2NFeRegras, GtinCheckDigits)
{
    EXPECT_TRUE(gtinValido(QStringLiteral("7891234567895")));
    EXPECT_FALSE(gtinValido(QStringLiteral("7891234567890")));
    EXPECT_TRUE(gtinValido(QStringLiteral("17891234567892")));
    EXPECT_FALSE(gtinValido(QStringLiteral("SEM GTIN")));
    EXPECT_FALSE(gtinValido(QStringLiteral("1234567")));
}

TEST_F(Tx2NFeBanco, TheBatchNumberComesFromItsSequence)
{
    QStringList lote;
    const qint64 primeiro = proximoNumeroLoteNFe(c(), lote);
    const qint64 segundo = proximoNumeroLoteNFe(c(), lote);
    EXPECT_EQ(segundo, primeiro + 1);
    EXPECT_EQ(lote, (QStringList{QStringLiteral("NumLote=%1").arg(primeiro), QStringLiteral("NumLote=%1").arg(segundo)}));
}

// The server's expiry date against the database server's day: the warning texts.
TEST_F(Tx2NFeBanco, TheCertificatesExpiryWarningOfTheServersDate)
{
    const QDate hoje = c().serverDateTime().date();
    auto resposta = [&](int dias) -> QString { return hoje.addDays(dias).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59"); };
    const int padrao = DiasNotificacaoCertificado(QVariant());
    const struct
    {
        int dias;
        QString aviso;
        bool vermelho;
    } casos[] = {
        {49, QStringLiteral("Faltam 49 Dia(s) para vencer o Certificado Digital!"), true},
        {50, QString(), false},
        {0, QStringLiteral("O Certificado Digital Vence Hoje!"), true},
        {-1, QStringLiteral("O Certificado Digital expirou!"), true},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.dias);
        const AvisoCertificado a = edoc_server::avisoCertificadoServidor(c(), resposta(k.dias), padrao);
        EXPECT_EQ(a.aviso, k.aviso);
        EXPECT_EQ(a.destacado, k.vermelho);
        EXPECT_EQ(a.dataValidade, resposta(k.dias));
    }
    EXPECT_EQ(edoc_server::avisoCertificadoServidor(c(), QString(), padrao).aviso, QString::fromUtf8("Data de Validade do Certificado não encontrada!"));
}

TEST(Tx2NFeRegras, TheCertificateRequestOfEachFamily)
{
    EXPECT_EQ(edoc_server::caminhoVencimentoCertificado(QStringLiteral("nfe"), QStringLiteral("G1"), QStringLiteral("12345678000195"), QStringLiteral("Tabrenz")),
              "nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=12345678000195");
    EXPECT_EQ(edoc_server::caminhoVencimentoCertificado(QStringLiteral("nfse"), QStringLiteral("G 1"), QStringLiteral("12345678000195"),
                                                        QString::fromUtf8("São Paulo")),
              "nfse/modo?GETVENCIMENTOCERTIFICADO&nomecidade=S%C3%A3o%20Paulo&Grupo=G%201&CNPJ=12345678000195");
}

} // namespace tx2_nfe_golden
