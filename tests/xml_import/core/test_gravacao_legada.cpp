#include "xml_import/core/ImportacaoLegada.h"
#include "xml_import/core/MapeamentoImportacao.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/fiscal/SpdComponents.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/GravacaoFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

const QString kChave = QStringLiteral("41150311444777000161550010000043211000043219");

// The save of the older window over the NF-e 3.10 "nfe310_embalagens.xml" (number 4321, supplier 701, a total
// of 1,140.00 in three titles of 380.00 read from its `dup`s). The grid is material 1001 in two rows, 10 x
// 100.00 and 5 x 60.00, supplier CFOPs 6101 / 6102 mapped to 2101 / 2102; ICMS 000 credits (type 1), IPI 003
// does not (type 2), PIS/COFINS 50 credits. Category 7, entry on 10/03/2015.
class GravacaoLegadaTest : public test::BancoNotaEntradaTest
{
public:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        test::cadastraGravacao(conn());
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
                            "VALUES ('000', 1, 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, CODIGO_TIPO_TRIBUTACAO) VALUES ('003', 2)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) "
                            "VALUES ('50', 1, 0)"));
        m = std::make_unique<ImportacaoLegada>();
        m->CodigoEmpresa = 1;
        m->UfEmpresa = QStringLiteral("SC");
        m->nEspecie = QStringLiteral("NFE");
        m->nChaveAcesso = kChave;
        m->SetXML(test::documentoImportacao("nfe310_embalagens.xml"));
        m->ExecutaWS(m->nEspecie);
        {
            core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
            m->carregaDocumentoXML();
        }
        m->RxMemoryData.EmptyTable();
        const bool montando = m->montandoGrade;
        m->montandoGrade = true;
        test::linhaGradeGravacao(*m, 10, 100.00, QStringLiteral("6101"), QStringLiteral("2101"));
        test::linhaGradeGravacao(*m, 5, 60.00, QStringLiteral("6102"), QStringLiteral("2102"));
        m->montandoGrade = montando;
        entrada = {QStringLiteral("10/03/2015"), QStringLiteral("05/03/2015"), QStringLiteral("7"), QString(), QString()};
    }
    void liberaConsultas() override { m.reset(); }

    int conta(const char *tabela) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toInt(); }
    std::vector<QStringList> linhas(const QString &sql) { return test::linhasConsulta(conn(), sql); }
    void nadaGravado()
    {
        for (const char *t : {"KORVA_MAT.NOTA_ENTRADA", "KORVA_MAT.ITEM_ENTRADA", "KORVA_FIN.TITULO_PAGAR", "KORVA_FIN.CUSTO_TITULO_PAGAR",
                              "KORVA_MAT.DEPARA_NATUREZA_OPERACAO", "KORVA_MAT.CONVERSAO_UNIDADE", "KORVA_MAT.MATERIAL_FORNECEDOR"}) {
            SCOPED_TRACE(t);
            EXPECT_EQ(conta(t), 0);
        }
    }
    void poeLinhas(const char *campo, const QVariant &valor)
    {
        auto &t = m->RxMemoryData;
        for (t.First(); !t.Eof(); t.Next()) {
            t.Edit();
            t.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
            t.Post();
        }
    }
    void poeTitulos(const std::vector<double> &valores)
    {
        auto &t = m->RxMTitulos;
        t.EmptyTable();
        int dia = 0;
        for (const double v : valores) {
            t.Append();
            t.FieldByName(QStringLiteral("Fornecedor")).SetValue(701);
            t.FieldByName(QStringLiteral("DataVencimento")).SetValue(QDate(2015, 4, 4).addDays(30 * dia++));
            t.FieldByName(QStringLiteral("Valor")).SetValue(v);
            t.FieldByName(QStringLiteral("Aprovado")).SetValue(0);
            t.Post();
        }
    }

    // The save by the older window's rules; `erro` gets the error it ends with ("<silencioso>" for the silent stop).
    ResultadoGravacao grava(QString *erro = nullptr, const entry_invoice::GanchoComando &gancho = {}, const std::function<void(ServicosGravacao &)> &ajusta = {})
    {
        ServicosGravacao s;
        s.gancho = gancho;
        s.fechaNota = [](double) { ADD_FAILURE() << "the older window's invoice is left open"; };
        s.componenteNFe = [](int) -> std::unique_ptr<fiscal::TspdNFe> {
            ADD_FAILURE() << "the older window confirms no operation";
            return nullptr;
        };
        s.abreNota = [this](double n) { aberta = n; };
        if (ajusta)
            ajusta(s);
        try {
            return gravaImportacao(*m, entrada, s, politicaGravacaoLegada());
        } catch (const core::EAbort &) {
            if (erro)
                *erro = QStringLiteral("<silencioso>");
        } catch (const core::Error &e) {
            if (erro)
                *erro = e.message();
            else
                ADD_FAILURE() << e.message().toStdString();
        }
        return {};
    }

    core::ScopedClock relogio{[] { return QDateTime(QDate(2015, 3, 20), QTime(10, 0)); }};
    std::unique_ptr<ImportacaoLegada> m;
    EntradaGravacao entrada;
    double aberta = 0;
};

TEST_F(GravacaoLegadaTest, TheNFe310IsSavedOpenWithOneItemItsTitlesAndTheReceivedTextWhole)
{
    // IPI of 5.00 on each row: the older window's item total leaves it out.
    poeLinhas("ValorIPI", 5.0);
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4321 - Dados Importados com sucesso."));
    const ResultadoGravacao r = grava();
    ASSERT_GT(r.nota, 0);
    EXPECT_EQ(aberta, r.nota);
    const db::ResultSet n = conn().query(QStringLiteral("SELECT SITUACAO, NOTA_ENTRADA, VALOR_TOTAL, CHAVE_ACESSO_NFE, CODIGO_FORNECEDOR, ESPECIE, ARQUIVO_XML "
                                                        "FROM KORVA_MAT.NOTA_ENTRADA"));
    ASSERT_EQ(n.rowCount(), 1);
    EXPECT_EQ(n.value(0, 0).toString(), QStringLiteral("A")); // left open for the clerk, not closed
    EXPECT_EQ(n.value(0, 1).toString(), QStringLiteral("4321"));
    EXPECT_DOUBLE_EQ(n.value(0, 2).toDouble(), 1140.00);
    EXPECT_EQ(n.value(0, 3).toString(), kChave);
    EXPECT_EQ(n.value(0, 4).toInt(), 701);
    EXPECT_EQ(n.value(0, 5).toString(), QStringLiteral("NFe"));
    EXPECT_EQ(n.value(0, 6).toString(), QString::fromUtf8(test::documentoImportacao("nfe310_embalagens.xml")));
    // One item of 15 x 160.00; ICMS 000 credits, IPI 003 does not; the total without the IPI of 10.00.
    const db::ResultSet i = conn().query(QStringLiteral("SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_TOTAL, VALOR_IPI, CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS "
                                                        "FROM KORVA_MAT.ITEM_ENTRADA"));
    ASSERT_EQ(i.rowCount(), 1);
    EXPECT_EQ(i.value(0, 0).toString(), QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(i.value(0, 1).toDouble(), 15);
    EXPECT_DOUBLE_EQ(i.value(0, 2).toDouble(), 160.00);
    EXPECT_DOUBLE_EQ(i.value(0, 3).toDouble(), 10.00);
    EXPECT_EQ(i.value(0, 4).toInt(), 1);
    EXPECT_EQ(i.value(0, 5).toInt(), 0);
    EXPECT_EQ(i.value(0, 6).toInt(), 1);
    // One title per `dup`, 380.00 each, numbered by due date.
    const db::ResultSet t = conn().query(QStringLiteral("SELECT NUMERO_TITULO, VALOR FROM KORVA_FIN.TITULO_PAGAR ORDER BY DATA_VENCIMENTO"));
    ASSERT_EQ(t.rowCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.value(k, 0).toString(), QStringLiteral("4321-%1").arg(k + 1));
        EXPECT_DOUBLE_EQ(t.value(k, 1).toDouble(), 380.00);
    }
    EXPECT_EQ(conta("KORVA_NFE.HISTORICO_MANIFESTO"), 0);
    EXPECT_TRUE(r.geraCustoMedio);
}

// The invoice stays open, so the save itself refreshes the items' unit costs as the item window computes them,
// when a tax credit asks for it. Header of the document: products 1,000.00, discounts 10.00, other expenses
// 2.32. The one item: 160.00 for 15 units at ICMS 12 %. Credited (ICMS 000 of type 1): share 16 %, discount
// 1.60, expenses 0.37, ICMS credit 12 % of 158.40 = 19.01, cost 160 - 19.01 - 1.60 + 0.37 = 139.76, each unit
// 139.76 / 15. Nothing credited (every situation of type 2): the save's own 160.00 / 15.
TEST_F(GravacaoLegadaTest, UnitCostsRefreshedInTheSaveOnlyWhenATaxIsCredited)
{
    struct Caso
    {
        const char *nome;
        bool credita;
        double unitario;
    };
    for (const Caso &c : {Caso{"credited", true, 139.76 / 15}, Caso{"nothing credited", false, 160.00 / 15}}) {
        SCOPED_TRACE(c.nome);
        SetUp();
        if (!c.credita)
            for (const char *t : {"KORVA_FIS.SITUACAO_TRIBUTARIA", "KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"})
                exec(QStringLiteral("UPDATE %1 SET CODIGO_TIPO_TRIBUTACAO = 2").arg(QString::fromLatin1(t)));
        poeLinhas("AliquotaIcms", 12.0);
        core::DialogScript d;
        const ResultadoGravacao r = grava();
        ASSERT_GT(r.nota, 0);
        EXPECT_EQ(r.geraCustoMedio, c.credita);
        EXPECT_EQ(linhas(QStringLiteral("SELECT TOTAL_PRODUTOS, DESCONTOS, DESPESAS_ACESSORIAS FROM KORVA_MAT.NOTA_ENTRADA")),
                  (std::vector<QStringList>{{"1000", "10", "2.32"}}));
        EXPECT_NEAR(conn().scalar(QStringLiteral("SELECT VALOR_UNITARIO FROM KORVA_MAT.ITEM_ENTRADA")).toDouble(), c.unitario, 1e-6);
        TearDown();
    }
}

// The titles go against the document's total in whole units, halves to the even neighbour: 60.00 + 40.49 =
// 100.49 is 100 and passes against 100.00 although 49 cents are missing; 100.50 is 100 too, 99.50 is 100.
TEST_F(GravacaoLegadaTest, TitlesAreComparedWithTheTotalInWholeUnits)
{
    struct Caso
    {
        const char *nome;
        std::vector<double> titulos;
    };
    for (const Caso &c : {Caso{"49 cents short", {60.00, 40.49}}, Caso{"half a unit over", {60.00, 40.50}}, Caso{"half a unit short", {60.00, 39.50}}}) {
        SCOPED_TRACE(c.nome);
        SetUp();
        m->ValorTotal = QStringLiteral("100.00");
        poeTitulos(c.titulos);
        core::DialogScript d;
        ASSERT_GT(grava().nota, 0);
        EXPECT_EQ(conta("KORVA_FIN.TITULO_PAGAR"), 2);
        TearDown();
    }
}

// A tax code the situation tables do not hold, or an empty one (rows ticked "Agrupar Qtde" give their item
// none), credits its tax, as the tables of the plant have it: the save goes through.
TEST_F(GravacaoLegadaTest, AnUnknownOrEmptyTaxCodeCreditsItsTax)
{
    struct Caso
    {
        const char *nome;
        std::function<void(GravacaoLegadaTest &)> prepara;
        QStringList creditos; // CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS
    };
    const std::vector<Caso> casos = {
        // Where the known code says "not credited" (type 2), the unknown or empty one credits all the same.
        {"known codes", [](GravacaoLegadaTest &) {}, {"1", "0", "1"}},
        {"unknown ICMS", [](GravacaoLegadaTest &t) {
             t.exec(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA SET CODIGO_TIPO_TRIBUTACAO = 2"));
             t.poeLinhas("IcmsPara", QStringLiteral("090"));
         },
         {"1", "0", "1"}},
        {"unknown IPI", [](GravacaoLegadaTest &t) { t.poeLinhas("IpiPara", QStringLiteral("99")); }, {"1", "1", "1"}},
        {"unknown PIS/COFINS", [](GravacaoLegadaTest &t) {
             t.exec(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_TIPO_TRIBUTACAO = 2"));
             t.poeLinhas("CofinsPara", QStringLiteral("98"));
         },
         {"1", "0", "1"}},
        {"empty codes of grouped rows",
         [](GravacaoLegadaTest &t) {
             t.exec(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA SET CODIGO_TIPO_TRIBUTACAO = 2"));
             t.poeLinhas("IcmsPara", QString());
             t.poeLinhas("IpiPara", QString());
             t.poeLinhas("AgruparMaterial", QStringLiteral("True"));
         },
         // The empty ICMS code is read left-filled, "000", not credited here; the empty IPI code is none the
         // table holds, and credits.
         {"0", "1", "1"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        c.prepara(*this);
        core::DialogScript d;
        QString erro;
        ASSERT_GT(grava(&erro).nota, 0) << erro.toStdString();
        EXPECT_EQ(linhas(QStringLiteral("SELECT CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS FROM KORVA_MAT.ITEM_ENTRADA")), (std::vector<QStringList>{c.creditos}));
        TearDown();
    }
}

// Every refusal of the older window's save: the box the clerk sees (text and caption), the error the save
// ends with and nothing of the invoice written. Worked out from the window's messages.
struct RecusaLegada
{
    const char *nome;
    std::function<void(GravacaoLegadaTest &)> prepara;
    QString caixa, titulo; // the box (none when empty) and its caption (a warning dialog's is not checked)
    QString erro;
};

class RecusasLegadaTest : public GravacaoLegadaTest, public ::testing::WithParamInterface<RecusaLegada>
{
};

const QString kFalha = QStringLiteral("Importação não realizada!\r\r");

std::vector<RecusaLegada> recusasLegada()
{
    return {
        {"EmptyEntryDate", [](GravacaoLegadaTest &t) { t.entrada.dataEntrada.clear(); },
         QStringLiteral(" - Operação não realizada! Data Entrada deve ser informada"), QStringLiteral(".:: Informação ::."), QStringLiteral("<silencioso>")},
        {"NoCategory", [](GravacaoLegadaTest &t) { t.entrada.categoria = QStringLiteral("0"); },
         QStringLiteral(" - Operação não realizada! Categoria de Entrada deve ser informada."), QStringLiteral(".:: Informação ::."),
         QStringLiteral("<silencioso>")},
        // 60.00 + 40.51 = 100.51 against 100.00: 101 against 100 in whole units.
        {"TitlesOffByMoreThanHalfAUnit",
         [](GravacaoLegadaTest &t) {
             auto &r = t;
             r.m->ValorTotal = QStringLiteral("100.00");
             r.poeTitulos({60.00, 40.51});
         },
         QStringLiteral(" - Valor dos Títulos não confere com os itens da nota."), QStringLiteral("Informação"), kFalha + QStringLiteral("a importação foi interrompida e nada da nota foi gravado.")},
        {"EmptyMaterial", [](GravacaoLegadaTest &t) { t.poeLinhas("ProdutoPara", QString()); },
         QStringLiteral(" - Existe campo Para do produto que deve ser informado.\r\nLinha 1 da grade, produto CX-10."), QStringLiteral("Informação"), kFalha + QStringLiteral("a importação foi interrompida e nada da nota foi gravado.")},
        {"CfopOfThreeDigits", [](GravacaoLegadaTest &t) { t.poeLinhas("CfopPara", QStringLiteral("210")); },
         QStringLiteral(" - O Campo CFOP Para 210 não pode ser menor que 4 dígitos."), QString(), kFalha + QStringLiteral("a importação foi interrompida e nada da nota foi gravado.")},
        {"IssuerNotASupplier",
         [](GravacaoLegadaTest &t) { t.conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = 50")); },
         QString(), QString(), kFalha + QStringLiteral(" - Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor.")},
    };
}

TEST_P(RecusasLegadaTest, IsRefusedWithItsMessageAndNothingIsWritten)
{
    GetParam().prepara(*this);
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); });
    if (!GetParam().caixa.isEmpty())
        d.answer(core::IDOK, GetParam().caixa);
    QString erro;
    grava(&erro);
    EXPECT_EQ(erro, GetParam().erro);
    if (!GetParam().caixa.isEmpty()) {
        ASSERT_EQ(d.shown().size(), 1u);
        if (!GetParam().titulo.isEmpty()) {
            EXPECT_EQ(d.shown()[0].caption, GetParam().titulo);
        }
    } else {
        EXPECT_TRUE(d.shown().empty());
    }
    nadaGravado();
}

INSTANTIATE_TEST_SUITE_P(Todas, RecusasLegadaTest, ::testing::ValuesIn(recusasLegada()),
                         [](const ::testing::TestParamInfo<RecusaLegada> &i) { return std::string(i.param.nome); });

TEST_F(GravacaoLegadaTest, TheSameAccessKeyIsRefusedTheSecondTimeBeforeAnythingIsWritten)
{
    {
        core::DialogScript d;
        ASSERT_GT(grava().nota, 0);
    }
    const int notas = conta("KORVA_MAT.NOTA_ENTRADA"), titulos = conta("KORVA_FIN.TITULO_PAGAR");
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, MensagemChaveJaImportada(kChave, QStringLiteral("4321")));
    int comandos = 0;
    QString erro;
    grava(&erro, [&](int, const QString &) { ++comandos; });
    EXPECT_EQ(erro, QStringLiteral("<silencioso>"));
    EXPECT_EQ(comandos, 0);
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), notas);
    EXPECT_EQ(conta("KORVA_FIN.TITULO_PAGAR"), titulos);
}

TEST_F(GravacaoLegadaTest, AFailureAtAnyStatementLeavesNothingOfTheInvoice)
{
    const int comandos = test::falhaEmCadaComando(
        [&](const entry_invoice::GanchoComando &gancho) {
            QString erro;
            grava(&erro, gancho);
            return erro;
        },
        [&](const QString &erro) {
            EXPECT_EQ(erro, kFalha + QStringLiteral("falha injetada"));
            nadaGravado();
        });
    EXPECT_GT(comandos, 15);
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 1);
}

TEST_F(GravacaoLegadaTest, AFailureAfterTheCommitIsReportedAsASavedInvoice)
{
    core::DialogScript d;
    QString erro;
    grava(&erro, {}, [](ServicosGravacao &s) { s.abreNota = [](double) { throw core::Error(QStringLiteral("janela de detalhe indisponível")); }; });
    EXPECT_EQ(erro, QStringLiteral("Nota 4321 gravada, mas: janela de detalhe indisponível"));
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(conta("KORVA_FIN.TITULO_PAGAR"), 3);
}

TEST_F(GravacaoLegadaTest, AFailedApprovalOfATitleStillSwitchesTheReplicationModeOff)
{
    auto &t = m->RxMTitulos;
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("Aprovado")).SetValue(1);
    t.Post();
    core::DialogScript d;
    QStringList depois;
    bool falhou = false;
    QString erro;
    grava(&erro, [&](int, const QString &sql) {
        if (falhou)
            depois << sql;
        if (sql.contains(QLatin1String("SITUACAO_APROVACAO = 'A'"))) {
            falhou = true;
            throw core::Error(QStringLiteral("aprovação recusada"));
        }
    });
    ASSERT_TRUE(falhou);
    EXPECT_EQ(erro, kFalha + QStringLiteral("aprovação recusada"));
    EXPECT_EQ(depois, QStringList{QStringLiteral("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;")});
    nadaGravado();
}

TEST_F(GravacaoLegadaTest, WhileTheBatchDrivesTheWindowARefusalIsItsErrorWithoutABox)
{
    const entry_invoice::GuardaFlag batch(entry_invoice::vImportacaoMultiCTe, true);
    poeLinhas("CfopPara", QStringLiteral("210"));
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << "a box in the batch: " << t.toStdString(); });
    QString erro;
    grava(&erro);
    EXPECT_EQ(erro, kFalha + QStringLiteral("O Campo CFOP Para 210 não pode ser menor que 4 dígitos."));
    nadaGravado();
}

// The CT-e 2.00 "cte200_frete_documentos.xml" (number 777, 310.50: "FRETE PESO" 280.00 and "PEDÁGIO" 30.50,
// carrier 702 of SC, CFOP 6353, ICMS 20) on category 5: the freight weight is remembered as material 1001
// (stored as "Frete Peso"), the toll is not; the carrier's CFOP is entered as 2353.
class ComponentesCteTest : public GravacaoLegadaTest
{
public:
    void SetUp() override
    {
        test::BancoNotaEntradaTest::SetUp();
        test::cadastraImportacaoLegada(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UN')"));
        for (const char *material : {"1001", "1002"}) {
            exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, CODIGO_ALMOXARIFADO) "
                                "VALUES (:S, :M, :M, 'UN', 'D', 10)"),
                 {{QStringLiteral("S"), QString::fromLatin1(material).toInt()}, {QStringLiteral("M"), QString::fromLatin1(material)}});
            exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (10, :M)"), {{QStringLiteral("M"), QString::fromLatin1(material)}});
            exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (:M, 'UN', 1)"),
                 {{QStringLiteral("M"), QString::fromLatin1(material)}});
        }
        exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 60"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) VALUES ('000', 1, 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('003', 'E', 2)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) "
                            "VALUES ('50', 'E', 1, 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                            "VALUES (3, '2353', 'FRETE FORA', 'FE', 'E')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, "
                            "CODIGO_NATUREZA_OPERACAO_PARA) VALUES (1, 5, '6353', '2353')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, "
                            "CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, CST_PIS_COFINS) VALUES (100, 5, 'Frete Peso', '1001', 'UN', '000', 12, '003', '50')"));
        // A component without a parameter row carries IPI 053, mapped here to 003 (000 would be the current
        // window's code).
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (ID_DEPARA_ST_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_DE, "
                            "CODIGO_SITUACAO_IPI_PARA) VALUES (901, 5, '053', '003')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (ID_DEPARA_ST_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_DE, "
                            "CODIGO_SITUACAO_IPI_PARA) VALUES (902, 5, '000', '099')"));
        m = std::make_unique<ImportacaoLegada>();
        m->CodigoEmpresa = 1;
        m->UfEmpresa = QStringLiteral("SC");
        m->nEspecie = QStringLiteral("CTE");
        m->nChaveAcesso = QStringLiteral("42150322333444000172570010000007771000007775");
        m->SetXML(test::documentoImportacao("cte200_frete_documentos.xml"));
        m->ExecutaWS(m->nEspecie);
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        m->carregaDocumentoXML();
        buscaDeParaCategoria(*m, {QStringLiteral("5"), QDate(2015, 3, 10)});
        entrada = {QStringLiteral("10/03/2015"), QStringLiteral("06/03/2015"), QStringLiteral("5"), QString(), QString()};
    }
};

TEST_F(ComponentesCteTest, OneRowPerPriceComponentMappedByItsDescriptionWhateverTheCase)
{
    EXPECT_EQ(test::linhasTabela(m->RxMemoryData, {QStringLiteral("id_item"), QStringLiteral("ProdutoDescricao"), QStringLiteral("ProdutoValor"),
                                                   QStringLiteral("ProdutoQtde"), QStringLiteral("ProdutoPara"), QStringLiteral("CfopPara"),
                                                   QStringLiteral("IcmsPara")}),
              (std::vector<QStringList>{{"0", "FRETE PESO", "280.00", "1.00", "1001", "2353", "000"},
                                        {"1", QStringLiteral("PEDÁGIO"), "30.50", "1.00", "", "2353", ""}}));
}

TEST_F(ComponentesCteTest, AComponentWithoutParameterRowTakesIpi053AndTheCtesIcms)
{
    // The toll: supplier IPI 053 mapped to 003, no material or unit, the ICMS 20 group's rate, base and value,
    // no IPI, freight, discount or expenses. The freight weight (a parameter row) has no supplier IPI code.
    EXPECT_EQ(test::linhasTabela(m->RxMemoryData, {QStringLiteral("ProdutoDescricao"), QStringLiteral("IpiDe"), QStringLiteral("IpiPara"),
                                                   QStringLiteral("UnidadeMedida"), QStringLiteral("AliquotaIcms"), QStringLiteral("BaseCalculoIcms"),
                                                   QStringLiteral("ValorIcms"), QStringLiteral("ValorIPI"), QStringLiteral("ValorFrete"),
                                                   QStringLiteral("DescontoItem"), QStringLiteral("DespesasAcessorias")}),
              (std::vector<QStringList>{{"FRETE PESO", "", "003", "UN", "12.00", "", "", "", "", "", ""},
                                        {QStringLiteral("PEDÁGIO"), "053", "003", "", "12.00", "248.40", "29.81", "0.00", "0.00", "0.00", "0.00"}}));
}

TEST_F(ComponentesCteTest, EachComponentIsLearnedUnderItsOwnDescriptionWithTheCodesOfItsMaterialsItem)
{
    // The clerk maps the toll to material 1002 with the same situations.
    auto &t = m->RxMemoryData;
    t.Last();
    t.Edit();
    for (const auto &[campo, valor] : {std::pair{"ProdutoPara", "1002"}, std::pair{"UnidadeMaterial", "UN"}, std::pair{"UnidadeEstoque", "UN"},
                                        std::pair{"IcmsPara", "000"}, std::pair{"IpiPara", "003"}, std::pair{"CofinsPara", "50"}})
        t.FieldByName(QString::fromLatin1(campo)).SetValue(QString::fromLatin1(valor));
    t.FieldByName(QStringLiteral("CodigoAlmoxarifado")).SetValue(10);
    t.FieldByName(QStringLiteral("QuantidadeConvertida")).SetValue(1);
    t.Post();
    core::DialogScript d;
    ASSERT_GT(grava().nota, 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO_MATERIAL, VALOR_MERCADORIA FROM KORVA_MAT.ITEM_ENTRADA ORDER BY CODIGO_MATERIAL")),
              (std::vector<QStringList>{{"1001", "280"}, {"1002", "30.5"}}));
    // The stored freight weight stays as it was; the toll is learned as material 1002, not as the first item's.
    EXPECT_EQ(linhas(QStringLiteral("SELECT MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, CST_ICMS, CST_IPI, CST_PIS_COFINS FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE "
                                    "ORDER BY CODIGO_MATERIAL")),
              (std::vector<QStringList>{{"Frete Peso", "1001", "000", "003", "50"}, {QStringLiteral("PEDÁGIO"), "1002", "000", "003", "50"}}));
}

} // namespace
