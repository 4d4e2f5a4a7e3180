// The CT-e's TX2 text on a seeded database: whole texts of a table of CT-e in layouts 3.00 and 4.00, each
// converted by the fiscal kit and, signed, checked against the national schema; the batch envelope; the checks
// a CT-e passes before it is sent; the e-mail line.
#include "edoc_manager/core/Tx2CTe.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2CTe.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesCTeDeTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <functional>

namespace tx2_cte_golden {

using namespace korva;
using namespace korva::edoc_manager;
using korva::test::Colunas;
using korva::test::insere;

QString golden(const char *nome)
{
    QFile f(QStringLiteral(KORVA_TX2_CTE_FIXTURES "/") + QLatin1String(nome) + QStringLiteral(".tx2"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(sem arquivo %1)").arg(f.fileName());
    return QString::fromUtf8(f.readAll());
}

struct Cenario
{
    const char *nome; // the golden text's file name
    QString versaoCteModal;
    Colunas muda; // columns of the view row
    std::function<void(db::Connection &c)> extras;
    bool hash = true;
};

const QString kOriginal = QStringLiteral("35261212345678000195570010000000991000000992");

const Cenario kCenarios[] = {
    // The sender takes the service (toma3).
    {"rodoviario_400", QStringLiteral("4.00"), {}, nullptr},
    {"rodoviario_300", QStringLiteral("3.00"), {{"VERSAO_MODAL", "3.00"}}, nullptr},
    // Another party takes the service (toma4), exempt from the state registration, without a billing e-mail.
    {"toma4_400", QStringLiteral("4.00"),
     {{"TOMADOR_PAPEL", 4}, {"TOMADOR_ID_ENTIDADE", 30}, {"TOM_NAOCONTRIBUINTE_ICMS", 0}, {"CNPJ_39", "55666777000120"}, {"IE_41", "ISENTO"},
      {"XNOME_42", "DISTRIBUIDORA SUL LTDA"}, {"XLGR_46", "RUA DO PORTO"}, {"NRO_47", "45"}, {"XBAIRRO_49", "CENTRO"},
      {"CMUN_50", "4314902"}, {"XMUN_51", "PORTO ALEGRE"}, {"CEP_52", "90010000"}, {"UF_53", "RS"}, {"CPAIS_54", "1058"},
      {"XPAIS_55", "BRASIL"}, {"EMAIL_601", "fiscal@sul.com.br"}},
     nullptr},
    // Three NF-e carried, one with its SUFRAMA PIN.
    {"varias_nfe_300", QStringLiteral("3.00"), {{"VERSAO_MODAL", "3.00"}},
     [](db::Connection &c) {
         insere(c, QStringLiteral("KORVA_FIS.CTE_DOCUMENTO"),
                {{"ID_CTE_DOCUMENTO", 102}, {"ID_CTE", 1}, {"MODELO", 55}, {"CHAVE_ACESSO", "35261211222333000181550010000045681000045687"},
                 {"PIN_SUFRAMA", "123456789"}});
         insere(c, QStringLiteral("KORVA_FIS.CTE_DOCUMENTO"),
                {{"ID_CTE_DOCUMENTO", 103}, {"ID_CTE", 1}, {"MODELO", 55}, {"CHAVE_ACESSO", "35261211222333000181550010000045691000045692"}});
     }},
    // A complement of values: no documents, components, cargo, vehicle or invoice; the complemented CT-e with
    // its component, then (4.00) the key stored on the CT-e.
    {"complemento_400", QStringLiteral("4.00"), {{"TIPO_CTE", 1}, {"TPCTE_18", "1"}, {"CHAVE_ACESSO_COMPLEMENTO", kOriginal}},
     [](db::Connection &c) {
         insere(c, QStringLiteral("KORVA_FIS.CTE_COMPLEMENTO"), {{"ID_CTE_COMPLEMENTO", 7}, {"ID_CTE", 1}, {"CHAVE_ACESSO", kOriginal}});
         insere(c, QStringLiteral("KORVA_FIS.CTE_COMPLEMENTO_COMPONENTE"),
                {{"ID_CTE_COMPLEMENTO_COMPONENTE", 1}, {"ID_CTE_COMPLEMENTO", 7}, {"NOME_MATERIAL", "FRETE VALOR"}, {"VALOR", 10}});
     }},
    // ICMS 20 with its base reduction, in homologation: the parties' names are the homologation text in 3.00.
    {"icms20_homologacao_300", QStringLiteral("3.00"),
     {{"VERSAO_MODAL", "3.00"}, {"TIPO_AMBIENTE", 2}, {"TPAMB_17", "2"}, {"CST_ICMS", "20"}, {"PRED_BC_ICMS", "10.00"},
      {"VBC_ICMS", "1377.23"}, {"VICMS", "165.27"}},
     nullptr},
    // Under the simplified regime: no ICMS group, the indicator; the technician's hash switched off.
    {"simples_nacional_400", QStringLiteral("4.00"), {{"ICMS_SIMPLES_NACIONAL", 1}, {"REGIME_TRIBUTARIO", 1}}, nullptr, false},
};

class Tx2CTeBanco : public test::ComPkiDeTeste
{
protected:
    void SetUp() override { banco = test::freshDatabase(); }

    db::Connection &c() { return *banco.connection; }

    void semeia(const Cenario &cen)
    {
        test::empresaCTe(c(), cen.versaoCteModal, cen.hash);
        test::cteBase(c(), 1, test::kChaveCTe, 101, cen.muda);
        if (cen.extras)
            cen.extras(c());
    }

    QString montar(TCTe &cte, QStringList *logs = nullptr)
    {
        ContextoTx2CTe ctx;
        ctx.codigoCsrt = test::kCsrtCTe;
        ctx.log = [logs](const QString &t, bool) {
            if (logs)
                *logs << t;
        };
        cte.id_cte = 1;
        montarTx2CTe(c(), cte, ctx);
        return cte.CTe.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // The text as the document manager converts it: the batch's "Formato=tx2" before it and without the e-mail
    // line, which is the manager's instruction and no field of the layout; layout 4.00 signed and checked
    // against the national schema (no 3.00 schema is published any more).
    void confereNoEsquema(const QString &tx2, bool leiaute400)
    {
        QString texto = QStringLiteral("Formato=tx2\n") + tx2;
        texto.remove(QRegularExpression(QStringLiteral("emaildestinatario=[^\n]*\n")));
        fiscal::CTeConvertido convertido;
        try {
            convertido = fiscal::ConverterTx2CTe(texto);
        } catch (const fiscal::ConversaoTx2Error &e) {
            ADD_FAILURE() << "conversão: " << e.message().toStdString();
            return;
        }
        EXPECT_EQ(convertido.versao, leiaute400 ? "4.00" : "3.00");
        EXPECT_EQ(convertido.chave, test::kChaveCTe);
        if (!leiaute400)
            return;
        fiscal::TspdCTe spd;
        spd.CaminhoCertificado = pki.clientPkcs12;
        spd.SenhaCertificado = test::kSenhaPki;
        const QByteArray assinado = spd.AssinarCT(spd.GerarXMLporTX2(texto)).toUtf8();
        EXPECT_EQ(test::xmllintErrors(*folder, assinado, "cte_v4.00/cte_v4.00.xsd").toStdString(), "");
    }

    test::FreshDatabase banco;
};

TEST_F(Tx2CTeBanco, EachScenarioWritesItsWholeTextWhichTheKitConvertsAndTheSchemaAccepts)
{
    ASSERT_TRUE(pkiOk);
    for (const Cenario &cen : kCenarios) {
        SCOPED_TRACE(cen.nome);
        SetUp();
        semeia(cen);
        TCTe cte;
        QStringList logs;
        const QString tx2 = montar(cte, &logs);
        EXPECT_EQ(tx2.toStdString(), golden(cen.nome).toStdString());
        EXPECT_EQ(cte.chave_acesso, test::kChaveCTe);
        // The text is kept on the CT-e row.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_FIS.CTE WHERE ID_CTE = 1")).toString(), cte.CTe.join(QStringLiteral("\r\n")));
        confereNoEsquema(tx2, cen.versaoCteModal == QLatin1String("4.00"));
    }
}

// The emission the view formats and the moment of contingency kept on the CT-e are the database server's clock,
// Brasilia's time: whatever zone the view gives for the company's state (Fernando de Noronha's -02:00 to Acre's
// -05:00, or none), both go out with Brasilia's offset, the instant they are, on the date the key was made of; the
// old layout 2.00 keeps the view's text as it is.
TEST_F(Tx2CTeBanco, TheEmissionAndTheContingencyAreTheServersInstantInEveryStatesZone)
{
    semeia(kCenarios[0]);
    const struct
    {
        const char *caso;
        QVariant fuso;
        const char *dhEmi;
        QVariant contingencia;
        const char *linhaEmissao, *linhaContingencia;
    } casos[] = {
        {"FN", QStringLiteral("-02:00"), "2026-12-14T10:00:00", QVariant(), "DHEMI_13=2026-12-14T10:00:00-03:00", nullptr},
        {"SP", QStringLiteral("-03:00"), "2026-12-14T10:00:00", QVariant(), "DHEMI_13=2026-12-14T10:00:00-03:00", nullptr},
        {"MS in contingency", QStringLiteral("-04:00"), "2026-12-31T23:30:00", QDateTime(QDate(2026, 12, 31), QTime(23, 45, 10)),
         "DHEMI_13=2026-12-31T23:30:00-03:00", "DHCONT_602=2026-12-31T23:45:10-03:00"},
        {"AC at midnight", QStringLiteral("-05:00"), "2026-12-01T00:00:00", QDateTime(QDate(2026, 12, 1), QTime(0, 0)),
         "DHEMI_13=2026-12-01T00:00:00-03:00", "DHCONT_602=2026-12-01T00:00:00-03:00"},
        {"without a zone", QVariant(), "2026-12-14T10:00:00", QVariant(), "DHEMI_13=2026-12-14T10:00:00-03:00", nullptr},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        c().execute(QStringLiteral("UPDATE KORVA_FIS.V_CTE SET FUSO_HORARIO = :F, DHEMI_13 = :D WHERE ID_CTE = 1"),
                    db::Params{}.set(QStringLiteral("F"), caso.fuso, db::ParamType::String).set(QStringLiteral("D"), QLatin1String(caso.dhEmi)));
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET CONTINGENCIA_DATA = :D, CONTINGENCIA_JUSTIFICATIVA = :J WHERE ID_CTE = 1"),
                    db::Params{}
                        .set(QStringLiteral("D"), caso.contingencia, db::ParamType::DateTime)
                        .set(QStringLiteral("J"), caso.contingencia.isNull() ? QVariant() : QVariant(QStringLiteral("Falha de comunicacao com a SEFAZ")),
                             db::ParamType::String));
        TCTe cte;
        const QStringList linhas = montar(cte).split(QLatin1Char('\n'));
        EXPECT_TRUE(linhas.contains(QLatin1String(caso.linhaEmissao))) << montar(cte).toStdString();
        const auto contingencia = std::find_if(linhas.cbegin(), linhas.cend(), [](const QString &x) { return x.startsWith(QLatin1String("DHCONT_602=")); });
        if (caso.linhaContingencia)
            EXPECT_EQ(contingencia == linhas.cend() ? std::string() : contingencia->toStdString(), caso.linhaContingencia);
        else
            EXPECT_EQ(contingencia, linhas.cend());
        // Parsed back, the emission is the server's wall time at Brasilia's offset.
        const QDateTime lida = QDateTime::fromString(QString::fromLatin1(caso.linhaEmissao).mid(9), Qt::ISODate);
        const QDateTime parede = QDateTime::fromString(QLatin1String(caso.dhEmi), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        EXPECT_EQ(lida.toUTC().toString(Qt::ISODate).toStdString(),
                  QDateTime(parede.date(), parede.time(), QTimeZone(-3 * 3600)).toUTC().toString(Qt::ISODate).toStdString());
    }
}

// The taker without a billing address is named in the log and the line still goes, empty.
TEST_F(Tx2CTeBanco, ATakerWithoutBillingAddressIsLoggedAndTheLineIsWrittenEmpty)
{
    semeia(kCenarios[2]);
    TCTe cte;
    QStringList logs;
    montar(cte, &logs);
    EXPECT_EQ(cte.CTe.last(), "emaildestinatario=");
    EXPECT_EQ(logs, (QStringList{QString::fromUtf8("Email não enviado ao Tomador"),
                                 QString::fromUtf8("Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\""),
                                 QStringLiteral("Tomador: 30 - DISTRIBUIDORA SUL LTDA")}));
}

// At most four vehicles, each a plate observation in 3.00 and 4.00; the old layout writes the whole vehicle and
// driver, the traction unit first.
TEST_F(Tx2CTeBanco, VehiclesAndDriversByLayout)
{
    test::empresaCTe(c());
    test::cteBase(c());
    for (int i = 2; i <= 5; ++i)
        insere(c(), QStringLiteral("KORVA_FIS.CTE_VEICULO"),
               {{"ID_CTE_VEICULO", 100 + i}, {"ID_CTE", 1}, {"PLACA", QStringLiteral("REB%1A00").arg(i)}, {"TIPO_RODADO", "00"}});
    TCTe cte;
    const QString tx2 = montar(cte);
    EXPECT_EQ(tx2.count(QStringLiteral("XCAMPO_89=PLACA")), 4);
    EXPECT_FALSE(tx2.contains(QStringLiteral("REB5A00")));
    EXPECT_FALSE(tx2.contains(QStringLiteral("incluirveic")));

    c().execute(QStringLiteral("UPDATE KORVA_FIS.V_CTE SET VERSAO_MODAL = '2.00'"));
    c().execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_VEICULO WHERE ID_CTE_VEICULO > 102"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VEICULO SET TIPO_PROPRIEDADE_VEICULO = 'T', PROPRIETARIO_TIPO = 'J', "
                               "PROPRIETARIO_DOCUMENTO = '55.666.777/0001-20', PROPRIETARIO_RNTRC = '4321', PROPRIETARIO_NOME = 'TRANSPORTES SUL', "
                               "PROPRIETARIO_IE = '123.456', PROPRIETARIO_UF = 'RS', RENAVAM = '12345' WHERE ID_CTE_VEICULO = 101"));
    const QString antigo = montar(cte);
    const qsizetype reboque = antigo.indexOf(QStringLiteral("PLACA_334=REB2A00"));
    const qsizetype cavalo = antigo.indexOf(QStringLiteral("PLACA_334=ABC1D23"));
    ASSERT_GE(reboque, 0);
    ASSERT_GE(cavalo, 0);
    EXPECT_LT(reboque, cavalo); // the wheel type "00" is the traction unit
    EXPECT_TRUE(antigo.contains(QStringLiteral("incluirveic\nRENAVAM_333=000012345\nPLACA_334=ABC1D23\nCAPKG_336=25000\nCAPM3_337=0\n"
                                               "TPPROP_338=T\nTPVEIC_339=0\nTPROD_340=03\nTPCAR_341=00\nUF_342=SP\nCNPJ_345=55666777000120\n"
                                               "RNTRC_346=00004321\nXNOME_347=TRANSPORTES SUL\nIE_348=123456\nUF_349=RS\nTPPROP_350=2\nsalvarveic\n")));
    EXPECT_TRUE(antigo.contains(QStringLiteral("incluirmoto\nXNOME_354=JOAO DA SILVA\nCPF_355=12345678909\nsalvarmoto\n")));
    EXPECT_TRUE(antigo.startsWith(QStringLiteral("incluirCTe\nVERSAO_2=2.00\n")));
    EXPECT_FALSE(antigo.contains(QStringLiteral("INDIETOMA_1406")));
}

// The old layout's third-party owner and toll vouchers: a CNPJ with letters keeps them, in upper case and without its
// mask; one of digits as always, its lost leading zero given back ("12ABC34501DE" gives check digits 3 and 5,
// "9XK2MPQR0001" 0 and 2, each character worth its code minus 48).
TEST_F(Tx2CTeBanco, TheOldLayoutsOwnerAndTollVouchersKeepTheCnpjsLetters)
{
    test::empresaCTe(c());
    test::cteBase(c());
    c().execute(QStringLiteral("UPDATE KORVA_FIS.V_CTE SET VERSAO_MODAL = '2.00'"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VEICULO SET TIPO_PROPRIEDADE_VEICULO = 'T', PROPRIETARIO_TIPO = 'J', PROPRIETARIO_RNTRC = '4321', "
                               "PROPRIETARIO_NOME = 'TRANSPORTES SUL', PROPRIETARIO_IE = '123.456', PROPRIETARIO_UF = 'RS' WHERE ID_CTE_VEICULO = 101"));
    const struct
    {
        const char *dono, *fornecedor, *pagador, *cnpj345, *cnpj1002, *cnpj1004;
    } casos[] = {
        {"12.abc.345/01de-35", "9X.K2M.PQR/0001-02", "12ABC34501DE35", "CNPJ_345=12ABC34501DE35", "CNPJFORN_1002=9XK2MPQR000102",
         "CNPJPG_1004=12ABC34501DE35"},
        {"55.666.777/0001-20", "1.234.567/0001-89", "12345678000195", "CNPJ_345=55666777000120", "CNPJFORN_1002=01234567000189",
         "CNPJPG_1004=12345678000195"},
    };
    for (const auto &k : casos) {
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VEICULO SET PROPRIETARIO_DOCUMENTO = :D WHERE ID_CTE_VEICULO = 101"),
                    db::Params{{QStringLiteral("D"), QString::fromLatin1(k.dono)}});
        c().execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_VALE_PEDAGIO"));
        insere(c(), QStringLiteral("KORVA_FIS.CTE_VALE_PEDAGIO"),
               {{"ID_CTE_VALE_PEDAGIO", 1}, {"ID_CTE", 1}, {"CNPJ_FORNECEDOR", k.fornecedor}, {"NUMERO_COMPRA", "VP-5521"}, {"CNPJ_PAGADOR", k.pagador}});
        TCTe cte;
        const QStringList linhas = montar(cte).split(QLatin1Char('\n'));
        EXPECT_TRUE(linhas.contains(QLatin1String(k.cnpj345))) << k.dono;
        EXPECT_TRUE(linhas.contains(QLatin1String(k.cnpj1002))) << k.fornecedor;
        EXPECT_TRUE(linhas.contains(QLatin1String(k.cnpj1004))) << k.pagador;
    }
}

TEST_F(Tx2CTeBanco, ACTeWithoutItsKeyIsRefused)
{
    test::empresaCTe(c());
    test::cteBase(c(), 1, test::kChaveCTe, 101, {{"CHAVE_ACESSO", "   "}});
    TCTe cte;
    try {
        montar(cte);
        ADD_FAILURE() << "montou";
    } catch (const globals::ErroRotina &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
}

// The envelope of the layouts before 4.00 and the batch numbers.
TEST_F(Tx2CTeBanco, TheBatchEnvelopeOnlyBeforeLayout400)
{
    QStringList lote;
    const qint64 primeiro = montarLoteCTe(c(), QStringLiteral("3.00 "), lote);
    EXPECT_EQ(lote, (QStringList{QStringLiteral("incluirenviCTe"), QStringLiteral("idLote=%1").arg(primeiro), QStringLiteral("versao=3.00 "),
                                 QStringLiteral("salvarenviCTe")}));
    QStringList nenhum;
    EXPECT_EQ(montarLoteCTe(c(), QStringLiteral("4.00"), nenhum), primeiro + 1);
    EXPECT_TRUE(nenhum.isEmpty());
}

TEST(UfValida, TheTwentyEightStatesAtTheirOwnPositions)
{
    for (const char *uf : {"SP", "sp", "RO", "DF", "AC", "FN", ""})
        EXPECT_TRUE(ufValida(QString::fromLatin1(uf))) << uf;
    // "PS" and "GR" appear in the text across two codes; "XX" nowhere.
    for (const char *uf : {"XX", "PS", "GR", "sx"})
        EXPECT_FALSE(ufValida(QString::fromLatin1(uf))) << uf;
    // Only the first occurrence counts: "S" opens the text (position 1), "G" first appears inside "MG" (position 4),
    // though "GO" begins at position 21.
    EXPECT_TRUE(ufValida(QStringLiteral("S")));
    EXPECT_FALSE(ufValida(QStringLiteral("G")));
}

// The checks before a send: every failure in red, the first after an empty red line; the checks go on after a failure.
TEST_F(Tx2CTeBanco, VehicleAndTaxChecks)
{
    test::empresaCTe(c());
    const struct
    {
        const char *nome;
        Colunas view;
        QString veiculo; // an update of the vehicle row
        bool valido;
        QStringList linhas;
    } casos[] = {
        {"4.00 complete", {}, QString(), true, {}},
        {"ICMS 00 without base and value", {{"VBC_ICMS", QVariant()}, {"VICMS", ""}}, QString(), false,
         {QString(), QString::fromUtf8("ERRO TAG CTe K.O campo Base de Cálculo ICMS deverá ser preenchido."),
          QString::fromUtf8("ERRO TAG CTe K.O campo Valor Imposto ICMS deverá ser preenchido.")}},
        {"ICMS 20 with a reduction of 0.00", {{"CST_ICMS", "20"}, {"PRED_BC_ICMS", "0.00"}}, QString(), false,
         {QString(), QString::fromUtf8("ERRO TAG CTe K.O campo Alíquota Redução ICMS deverá ser preenchido.")}},
        {"ICMS 60 without rate", {{"CST_ICMS", "60"}, {"PICMS", QVariant()}}, QString(), false,
         {QString(), QString::fromUtf8("ERRO TAG CTe K.O campo Alíquota ICMS deverá ser preenchido.")}},
        {"simplified regime: no ICMS to check", {{"ICMS_SIMPLES_NACIONAL", 1}, {"VBC_ICMS", QVariant()}}, QString(), true, {}},
        {"2.00 vehicle of a wrong state, owner of a wrong state, capacity of 7 digits", {{"VERSAO_MODAL", "2.00"}},
         QStringLiteral("UF_PLACA = 'PS', CAPACIDADE_KG = '1234567', TIPO_PROPRIEDADE_VEICULO = 'T', PROPRIETARIO_UF = 'XX'"), false,
         {QString(), QString::fromUtf8("ERRO TAG CTe K.O campo Capacidade (KG) do Veículo ABC1D23 ultrapassou 6 caracteres."),
          QString::fromUtf8("ERRO TAG CTe K.O campo UF Placa do Veículo ABC1D23 está incorreto."),
          QString::fromUtf8("ERRO TAG CTe K.O campo UF do Proprietário do Veículo ABC1D23 está incorreto.")}},
        {"2.00 vehicle of SP", {{"VERSAO_MODAL", "2.00"}}, QStringLiteral("UF_PLACA = 'SP'"), true, {}},
    };
    int id = 1;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        test::cteBase(c(), id, test::kChaveCTe, 100 + id, caso.view);
        if (!caso.veiculo.isEmpty())
            c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VEICULO SET %1 WHERE ID_CTE = %2").arg(caso.veiculo).arg(id));
        QStringList linhas;
        bool todasVermelhas = true;
        EXPECT_EQ(validarVeiculosCTe(c(), QStringLiteral("K"), id,
                                     [&](const QString &t, bool erro) {
                                         linhas << t;
                                         todasVermelhas = todasVermelhas && erro;
                                     }),
                  caso.valido);
        EXPECT_EQ(linhas, caso.linhas);
        EXPECT_TRUE(todasVermelhas);
        ++id;
    }
    // Without vehicles: a black line, and the check passes.
    c().execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_VEICULO WHERE ID_CTE = 1"));
    QStringList linhas;
    bool vermelha = false;
    EXPECT_TRUE(validarVeiculosCTe(c(), QStringLiteral("101"), 1, [&](const QString &t, bool erro) {
        linhas << t;
        vermelha = vermelha || erro;
    }));
    EXPECT_EQ(linhas, QStringList{QString::fromUtf8("ERRO CTE: 101. É necessário informar um veículo.")});
    EXPECT_FALSE(vermelha);
}

// The native manager hands the text to its own CT-e component: the same text without the recipients' e-mail
// line. Layouts 3.00 and 4.00 convert and (4.00) pass the schema; the old layout also writes its insurance
// lines and toll vouchers, the whole vehicle and the driver.
TEST_F(Tx2CTeBanco, TheNativeManagersTextsByLayout)
{
    ASSERT_TRUE(pkiOk);
    const auto seguroEPedagio = [](db::Connection &c) {
        insere(c, QStringLiteral("KORVA_FIS.SEGURADORA"), {{"ID_SEGURADORA", 1}, {"NOME", "SEGURADORA ATLAS"}});
        insere(c, QStringLiteral("KORVA_FIS.CTE_SEGURO"),
               {{"ID_CTE_SEGURO", 1}, {"ID_CTE", 1}, {"ID_SEGURADORA", 1}, {"RESPONSAVEL_SEGURO", 4}, {"NUMERO_APOLICE", "AP-778"},
                {"NUMERO_AVERBACAO", "AV-0001"}, {"VALOR_CARGA", 85000}});
        // A cargo value of zero is left out.
        insere(c, QStringLiteral("KORVA_FIS.CTE_SEGURO"),
               {{"ID_CTE_SEGURO", 2}, {"ID_CTE", 1}, {"ID_SEGURADORA", 1}, {"RESPONSAVEL_SEGURO", 0}, {"NUMERO_APOLICE", "AP-779"},
                {"VALOR_CARGA", 0}});
        // The supplier's CNPJ stored with its mask and without its leading zero.
        insere(c, QStringLiteral("KORVA_FIS.CTE_VALE_PEDAGIO"),
               {{"ID_CTE_VALE_PEDAGIO", 1}, {"ID_CTE", 1}, {"CNPJ_FORNECEDOR", "1.234.567/0001-89"}, {"NUMERO_COMPRA", "VP-5521"},
                {"CNPJ_PAGADOR", "12345678000195"}});
    };
    const Cenario nativos[] = {
        {"rodoviario_400_nativo", QStringLiteral("4.00"), {}, seguroEPedagio},
        {"rodoviario_300_nativo", QStringLiteral("3.00"), {{"VERSAO_MODAL", "3.00"}}, seguroEPedagio},
        {"antigo_nativo", QStringLiteral("2.00"),
         {{"VERSAO_MODAL", "2.00"}, {"FORPAG_9", "1"}, {"DPREV_306", "2026-12-16"}, {"LOTA_307", "0"}, {"CIOT_1001", "123456789012"}},
         seguroEPedagio},
    };
    for (const Cenario &cen : nativos) {
        SCOPED_TRACE(cen.nome);
        SetUp();
        semeia(cen);
        TCTe cte;
        cte.id_cte = 1;
        ContextoTx2CTe ctx;
        ctx.codigoCsrt = test::kCsrtCTe;
        ctx.emailDestinatario = false;
        montarTx2CTe(c(), cte, ctx);
        const QString tx2 = cte.CTe.join(QLatin1Char('\n')) + QLatin1Char('\n');
        EXPECT_EQ(tx2.toStdString(), golden(cen.nome).toStdString());
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_FIS.CTE WHERE ID_CTE = 1")).toString(), cte.CTe.join(QStringLiteral("\r\n")));
        if (cen.versaoCteModal != QLatin1String("2.00"))
            confereNoEsquema(tx2, cen.versaoCteModal == QLatin1String("4.00"));
    }
}

// The previous documents' issuer and keys: the keys of the CT-e's trip orders come first, then those of its own
// list; the issuer is the party in the role the trip order names, else (without trip order) the party in the
// CT-e's role, else the entity whose tax number (characters 7 to 20) a key carries. Written by hand from the
// seeded parties: the shipper PR, the recipient SP of the fixture, the entity of MG.
TEST_F(Tx2CTeBanco, PreviousDocumentsFromTheTripOrderOrTheCTesOwnList)
{
    const QString kViagem = QStringLiteral("35261299888777000166570010000001231000001234");
    const QString kPropria = QStringLiteral("35261255444333000122570010000004561000004567");
    semeia({"anteriores", QStringLiteral("4.00"),
            {{"CNPJ_165", "77666555000144"}, {"IE_167", "776665554"}, {"UF_178", "PR"}, {"XNOME_168", "EXPEDIDORA PARANA LTDA"}},
            nullptr});
    insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"),
           {{"ID_ENTIDADE", 90}, {"CPF_CNPJ", "99888777000166"}, {"RG_INSCRICAO", "998887770"}, {"UF", "MG"}, {"NOME", "FRIGORIFICO MINAS"}});
    const QString blocoViagem = QStringLiteral("incluiridDocAntEle\nCHCTE_1410=") + kViagem + QStringLiteral("\nsalvaridDocAntEle\n");
    const QString blocoPropria = QStringLiteral("incluiridDocAntEle\nCHCTE_1410=") + kPropria + QStringLiteral("\nsalvaridDocAntEle\n");
    const struct
    {
        const char *caso;
        bool pedido;             // a trip order carrying kViagem
        QVariant papelPedido;    // its issuer's role
        bool propria;            // kPropria in the CT-e's own list
        QVariant papelCte;       // the CT-e's issuer role
        QString esperado;        // the emiDocAnt group, empty when none is written
    } casos[] = {
        {"trip order naming the shipper", true, 1, true, QVariant(),
         QStringLiteral("incluiremiDocAnt\nCNPJ_284=77666555000144\nIE_286=776665554\nUF_287=PR\nXNOME_288=EXPEDIDORA PARANA LTDA\n") + blocoViagem +
             blocoPropria + QStringLiteral("salvaremiDocAnt\n")},
        {"no role anywhere: the entity of the trip order's key", true, QVariant(), true, QVariant(),
         QStringLiteral("incluiremiDocAnt\nCNPJ_284=99888777000166\nIE_286=998887770\nUF_287=MG\nXNOME_288=FRIGORIFICO MINAS\n") + blocoViagem +
             blocoPropria + QStringLiteral("salvaremiDocAnt\n")},
        {"own list naming the recipient", false, QVariant(), true, 3,
         QStringLiteral("incluiremiDocAnt\nCNPJ_284=44555666000181\nIE_286=244555666777\nUF_287=SP\nXNOME_288=MERCADO CENTRAL DE CARNES LTDA\n") +
             blocoPropria + QStringLiteral("salvaremiDocAnt\n")},
        {"own list with a role outside the parties: the key's tax number", false, QVariant(), true, 7,
         QStringLiteral("incluiremiDocAnt\nCNPJ_284=55444333000122\n") + blocoPropria + QStringLiteral("salvaremiDocAnt\n")},
        {"trip order without a role, the CT-e's role set: no issuer", true, QVariant(), false, 3, QString()},
        {"own key of no entity, no role", false, QVariant(), true, QVariant(), QString()},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        for (const char *t : {"KORVA_FIS.CTE_VIAGEM_PEDIDO", "KORVA_FIS.VIAGEM_PEDIDO_DOCANTERIOR", "KORVA_FIS.CTE_DOCANTERIOR"})
            c().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET EMISSOR_DOC_ANTERIOR_PAPEL = :P WHERE ID_CTE = 1"),
                    db::Params{}.set(QStringLiteral("P"), caso.papelCte, db::ParamType::Integer));
        if (caso.pedido) {
            c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, EMISSOR_DOC_ANTERIOR_PAPEL) "
                                       "VALUES (61, 6, 1, :P)"),
                        db::Params{}.set(QStringLiteral("P"), caso.papelPedido, db::ParamType::Integer));
            insere(c(), QStringLiteral("KORVA_FIS.VIAGEM_PEDIDO_DOCANTERIOR"),
                   {{"ID_VIAGEM_PEDIDO_DOCANTERIOR", 1}, {"ID_CTE_VIAGEM_PEDIDO", 61}, {"CHAVE_ACESSO", kViagem}});
        }
        if (caso.propria)
            insere(c(), QStringLiteral("KORVA_FIS.CTE_DOCANTERIOR"), {{"ID_CTE_DOCANTERIOR", 1}, {"ID_CTE", 1}, {"CHAVE_ACESSO", kPropria}});
        TCTe cte;
        const QString tx2 = montar(cte);
        const qsizetype inicio = tx2.indexOf(QStringLiteral("incluiremiDocAnt\n"));
        const qsizetype fim = tx2.indexOf(QStringLiteral("salvaremiDocAnt\n"));
        const QString grupo = inicio < 0 || fim < 0 ? QString() : tx2.mid(inicio, fim + 16 - inicio);
        EXPECT_EQ(grupo.toStdString(), caso.esperado.toStdString());
    }
}

} // namespace tx2_cte_golden

namespace tx2_cte_golden {

// The native manager's text: the previous documents of a CT-e linked through a trip order are the order's, issued by
// the party in the role the order names (3, the recipient); without an order they are the CT-e's own, issued by the
// party of its own role (0, the sender). Only one of the two lists is ever written.
TEST_F(Tx2CTeBanco, PreviousDocumentsComeFromTheTripOrderWhenTheCTeHasOne)
{
    const QString doPedido1 = QStringLiteral("35261299888777000166570010000005011000005011");
    const QString doPedido2 = QStringLiteral("35261299888777000166570010000005021000005027");
    const QString proprio = QStringLiteral("35261255666777000120570010000003001000003004");
    const struct
    {
        bool comPedido;
        QStringList bloco;
    } casos[] = {
        {true,
         {QStringLiteral("incluiremiDocAnt"), QStringLiteral("CNPJ_284=44555666000181"), QStringLiteral("IE_286=244555666777"),
          QStringLiteral("UF_287=SP"), QStringLiteral("XNOME_288=MERCADO CENTRAL DE CARNES LTDA"), QStringLiteral("incluiridDocAntEle"),
          QStringLiteral("CHCTE_1410=") + doPedido1, QStringLiteral("salvaridDocAntEle"), QStringLiteral("incluiridDocAntEle"),
          QStringLiteral("CHCTE_1410=") + doPedido2, QStringLiteral("salvaridDocAntEle"), QStringLiteral("salvaremiDocAnt")}},
        {false,
         {QStringLiteral("incluiremiDocAnt"), QStringLiteral("CNPJ_284=11222333000181"), QStringLiteral("IE_286=111222333444"),
          QStringLiteral("UF_287=SP"), QStringLiteral("XNOME_288=AGROPECUARIA BOA VISTA SA"), QStringLiteral("incluiridDocAntEle"),
          QStringLiteral("CHCTE_1410=") + proprio, QStringLiteral("salvaridDocAntEle"), QStringLiteral("salvaremiDocAnt")}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.comPedido ? "com pedido" : "sem pedido");
        SetUp();
        semeia(kCenarios[0]);
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET EMISSOR_DOC_ANTERIOR_PAPEL = 0"));
        insere(c(), QStringLiteral("KORVA_FIS.CTE_DOCANTERIOR"), {{"ID_CTE_DOCANTERIOR", 1}, {"ID_CTE", 1}, {"CHAVE_ACESSO", proprio}});
        // An order of the trip naming another CT-e: this one has it only when linked through it.
        insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"),
               {{"ID_CTE_VIAGEM_PEDIDO", 71}, {"ID_CTE_VIAGEM", 7}, {"ID_CTE", 999}, {"EMISSOR_DOC_ANTERIOR_PAPEL", 3}});
        // Listed out of order, with an empty key that is skipped.
        insere(c(), QStringLiteral("KORVA_FIS.VIAGEM_PEDIDO_DOCANTERIOR"), {{"ID_VIAGEM_PEDIDO_DOCANTERIOR", 5}, {"ID_CTE_VIAGEM_PEDIDO", 71}, {"CHAVE_ACESSO", doPedido2}});
        insere(c(), QStringLiteral("KORVA_FIS.VIAGEM_PEDIDO_DOCANTERIOR"), {{"ID_VIAGEM_PEDIDO_DOCANTERIOR", 4}, {"ID_CTE_VIAGEM_PEDIDO", 71}, {"CHAVE_ACESSO", doPedido1}});
        insere(c(), QStringLiteral("KORVA_FIS.VIAGEM_PEDIDO_DOCANTERIOR"), {{"ID_VIAGEM_PEDIDO_DOCANTERIOR", 6}, {"ID_CTE_VIAGEM_PEDIDO", 71}, {"CHAVE_ACESSO", " "}});
        if (caso.comPedido)
            c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ID_CTE_VIAGEM_PEDIDO = 71 WHERE ID_CTE = 1"));
        TCTe cte;
        cte.id_cte = 1;
        ContextoTx2CTe nativo;
        nativo.codigoCsrt = test::kCsrtCTe;
        nativo.emailDestinatario = false;
        nativo.anterioresSoDoPedido = true;
        montarTx2CTe(c(), cte, nativo);
        const QStringList linhas = cte.CTe;
        const qsizetype inicio = linhas.indexOf(QStringLiteral("incluiremiDocAnt"));
        const qsizetype fim = linhas.indexOf(QStringLiteral("salvaremiDocAnt"));
        ASSERT_GE(inicio, 0);
        ASSERT_GT(fim, inicio);
        EXPECT_EQ(linhas.mid(inicio, fim - inicio + 1), caso.bloco);
        EXPECT_EQ(linhas.count(QStringLiteral("incluiremiDocAnt")), 1);
    }
}

} // namespace tx2_cte_golden
