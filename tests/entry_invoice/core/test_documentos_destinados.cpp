#include "entry_invoice/core/DocumentosDestinados.h"
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/ManifestacaoDestinatario.h"
#include "entry_invoice/core/MultiCte.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/entry_invoice/AutoridadeTeste.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"


#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;
using korva::standins::DocumentoAutoridade;
using korva::standins::SefazStandin;

namespace {

// --- Rules without the database ---------------------------------------------------------------------------

TEST(DocumentosDestinadosRegras, IssuerOfTheKeyIsDecidedByCheckDigits)
{
    // The CNPJ is tried before the CPF, and the 00000000000191 case pins that order. Its last
    // eleven digits, 00000000191, also pass the CPF arithmetic (1 x 2 = 2 gives 9, then 1 x 3 + 9
    // x 2 = 21 gives 1), so testing the CPF first would turn that company into a person.
    const struct
    {
        const char *emitente; // positions 7 to 20 of the key
        const char *esperado;
    } casos[] = {
        {"11222333000181", "11222333000181"}, // a company
        {"00011144477735", "11144477735"},    // a person: zero-filled, the CPF's digits hold
        {"00000000000191", "00000000000191"}, // a company whose CNPJ begins with 000 stays a company
        {"00012345678900", "00012345678900"}, // neither holds: the CNPJ as it is
        {"12ABC34501DE35", "12ABC34501DE35"}, // a company whose CNPJ holds letters (check digits worked out by hand)
        {"9XK2MPQR000102", "9XK2MPQR000102"},
        {"12ABC34501DE36", "12ABC34501DE36"}, // letters, its digits do not hold: the CNPJ as it is
    };
    for (const auto &c : casos) {
        // The 14 characters sit between 6 leading and 24 trailing ones, which gives the 44
        // characters of an access key and puts the issuer at positions 7 to 20. A prefix of
        // another length would shift the slice that EmitenteDaChave reads.
        const QString chave = QStringLiteral("352603") + QLatin1String(c.emitente) + QStringLiteral("570010000000011000000011");
        EXPECT_EQ(EmitenteDaChave(chave), QLatin1String(c.esperado)) << c.emitente;
    }
}

// The two validators are asked about the same text, so each case also shows that a number accepted
// as one kind is not accepted as the other. An empty text is neither.
TEST(DocumentosDestinadosRegras, CnpjWithLettersAndCpf)
{
    // A letter counts as its ASCII code less 48, so A is 17. For twelve As the first weights add
    // up to 58: 17 x 58 = 986, remainder 7 by 11, digit 4. The second weights add up to 62: 17 x
    // 62 + 4 x 2 = 1062, remainder 6, digit 5, hence the ending 45. Lower case is refused, and so
    // are fourteen zeros, although their sums of 0 would give the digits 00.
    const struct
    {
        const char *documento;
        bool cnpj, cpf;
    } casos[] = {
        {"12ABC34501DE35", true, false},  {"12ABC34501DE36", false, false}, {"12abc34501de35", false, false},
        {"11222333000181", true, false},  {"11222333000182", false, false}, {"00000000000000", false, false},
        {"AAAAAAAAAAAA45", true, false},  // letters only in its first 12, check digits by hand
        {"52998224725", false, true},     {"5299822472A", false, false},    {"", false, false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(CnpjValido(QLatin1String(c.documento)), c.cnpj) << c.documento;
        EXPECT_EQ(CpfValido(QLatin1String(c.documento)), c.cpf) << c.documento;
    }
}

// A status outside the authorised, cancelled and denied groups tested here gives Falha, and so
// does an empty one. A consultation that brought no answer is therefore kept apart from a verdict
// on the document.
TEST(DocumentosDestinadosRegras, ConsultationStatusGivesTheSituation)
{
    const struct
    {
        const char *cStat;
        SituacaoConsulta esperada;
    } casos[] = {{"100", SituacaoConsulta::Autorizada}, {"150", SituacaoConsulta::Autorizada}, {"101", SituacaoConsulta::Cancelada},
                 {"135", SituacaoConsulta::Cancelada},  {"653", SituacaoConsulta::Cancelada},  {"110", SituacaoConsulta::Denegada},
                 {"217", SituacaoConsulta::Falha},      {"204", SituacaoConsulta::Falha},      {"", SituacaoConsulta::Falha}};
    for (const auto &c : casos)
        EXPECT_EQ(SituacaoPorStatusConsulta(QLatin1String(c.cStat)), c.esperada) << c.cStat;
}

TEST(DocumentosDestinadosRegras, LayoutVersionOfNFeAndCTe)
{
    // The version may stand on an inner element: here the root NFe has no versao and infNFe
    // supplies it.
    EXPECT_EQ(RetornaVersaoXml(QStringLiteral("<NFe><infNFe versao=\"3.10\"/></NFe>"), QStringLiteral("NFE")), QStringLiteral("3.10"));
    // The later layout found wins; none found keeps the version given.
    EXPECT_EQ(RetornaVersaoXml(QStringLiteral("<a versao=\"4.00\"><b versao=\"2.00\"/></a>"), QStringLiteral("NFE")), QStringLiteral("4.00"));
    // With no versao in the text, the third argument comes back unchanged. The value x is no real
    // layout, so it can only have come from the caller.
    EXPECT_EQ(RetornaVersaoXml(QStringLiteral("<NFe/>"), QStringLiteral("NFE"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(RetornaVersaoXml(QStringLiteral("<cteProc versao=\"3.00\"><CTe><infCte versao=\"3.00\"/></CTe></cteProc>"), QStringLiteral("CTE")),
              QStringLiteral("3.00"));
    // The versao is the same 3.00 that was accepted just above, so it is the GTVeProc root that
    // causes the refusal. It has an exception type of its own, which lets a caller tell it from an
    // unsupported layout.
    EXPECT_THROW(RetornaVersaoXml(QStringLiteral("<GTVeProc versao=\"3.00\"/>"), QStringLiteral("CTE")), ErroGTVe);
}

// The colour depends on a combination of fields, and some cases differ in just one of them. CC
// against OR in evento changes Fucsia to Preto, and Não against Sim in xml changes Verde to Azul
// on a confirmed document. Preto alone does not mean cancelled: the strike-through is what sets
// the cancelled row apart.
TEST(DocumentosDestinadosRegras, RowColours)
{
    // The texts go through fromUtf8 because Não is not ASCII and QLatin1String would read its
    // bytes as two other characters. The field cadastrado is the same for every case, so no colour
    // difference here comes from it.
    auto doc = [](const char *situacao, const char *mde, const char *xml, const char *evento, const char *ciencia) {
        DocumentoDestinado d;
        d.situacao = QString::fromUtf8(situacao);
        d.mde = QString::fromUtf8(mde);
        d.xml = QString::fromUtf8(xml);
        d.evento = QString::fromUtf8(evento);
        d.cienciaConfirmada = QString::fromUtf8(ciencia);
        d.cadastrado = QStringLiteral("Não");
        return d;
    };
    using C = CorDocumento;
    const struct
    {
        DocumentoDestinado d;
        C::Cor cor;
        bool riscado;
    } casos[] = {
        {doc("CANCELADA", "Não", "Não", "", "N"), C::Preto, true},
        {doc("AUTORIZADA", "Não", "Não", "", "N"), C::Vermelho, false},
        {doc("AUTORIZADA", "Sim", "Não", "CC", "S"), C::Fucsia, false},
        {doc("AUTORIZADA", "Sim/Confirmado", "Não", "1", "S"), C::Verde, false},
        {doc("AUTORIZADA", "Sim", "Não", "OR", "S"), C::Preto, false},
        {doc("AUTORIZADA", "Sim/Confirmado", "Sim", "1", "S"), C::Azul, false},
        {doc("AUTORIZADA", "Sim", "Sim", "2", "N"), C::Vermelho, false},
        {doc("AUTORIZADA", "Não", "Sim", "", "S"), C::Preto, false},
    };
    for (const auto &c : casos) {
        const CorDocumento r = CorDocumentoDestinado(c.d);
        // The manifestation and event texts are printed on failure because they identify the case;
        // the loop has no other label for it.
        EXPECT_EQ(r.cor, c.cor) << c.d.mde.toStdString() << " " << c.d.evento.toStdString();
        EXPECT_EQ(r.riscado, c.riscado);
    }
}

// The words returned are the ones used elsewhere in these tests as row situations:
// documentoListado stores AUTORIZADA, and generation writes CANCELADA when the authority says so.
// A change of spelling would have to be made in both places.
TEST(DocumentosDestinadosRegras, DigitsAndSituationLetters)
{
    // Letters are dropped along with punctuation and spaces, as the trailing x shows.
    EXPECT_EQ(ApenasDigitos(QStringLiteral("11.222.333/0001-81 x")), QStringLiteral("11222333000181"));
    EXPECT_EQ(DescricaoSituacaoSefaz(QStringLiteral("A")), QStringLiteral("AUTORIZADA"));
    EXPECT_EQ(DescricaoSituacaoSefaz(QStringLiteral("C")), QStringLiteral("CANCELADA"));
    EXPECT_EQ(DescricaoSituacaoSefaz(QStringLiteral("X")), QStringLiteral("DENEGADA"));
}

// What the manifestation dialog offers for the marked rows, or the refusal in the log.
TEST(DocumentosDestinadosRegras, ManifestationSelection)
{
    // Builds a marked row. The key is just the number n as text, which is enough because the
    // selection rules tested here do not look at its format.
    auto marcado = [](const char *especie, const char *descricao, int n) {
        DocumentoDestinado d;
        d.marca = 1;
        d.especie = QLatin1String(especie);
        d.mdeDescricao = QString::fromUtf8(descricao);
        d.chave = QString::number(n);
        return d;
    };
    QStringList log;
    ContextoDocumentos ctx;
    // Messages are collected without their colour, so log.last() is the reason given for the
    // refusal that has just been thrown.
    ctx.exibeResultado = [&](const QString &t, CorResultado) { log << t; };

    // The fifty rows are copies with the same key, and fifty keys are still expected: the
    // selection counts rows and does not merge duplicates.
    std::vector<DocumentoDestinado> nfe(50, marcado("NFE", "", 1));
    const PreparoManifestacao p = PreparaManifestacao(ctx, nfe);
    EXPECT_EQ(p.chaves.size(), 50);
    EXPECT_FALSE(p.escolhaFixa);
    // The first and last choice are positions in EventosManifesto(). For an NF-e the range 0 to 3
    // leaves four events open to the user, whereas a CT-e below gets a single fixed one.
    EXPECT_EQ(p.primeiraEscolha, 0);
    EXPECT_EQ(p.ultimaEscolha, 3);

    // Fifty is still accepted and this 51st row is the first to be refused, which pins both sides
    // of the limit.
    nfe.push_back(marcado("NFE", "", 51));
    EXPECT_THROW(PreparaManifestacao(ctx, nfe), core::EAbort);
    EXPECT_EQ(log.last(), QStringLiteral("Selecione no mímino 1 chave e no máximo 50 chaves."));

    // An empty selection has a message of its own and is not reported as a wrong number of keys.
    EXPECT_THROW(PreparaManifestacao(ctx, {}), core::EAbort);
    EXPECT_EQ(log.last(), QStringLiteral("Nenhuma nota foi selecionada para Manifestar!"));

    // One row already in disagreement needs the cancellation and the other needs the disagreement
    // itself. A single event cannot serve both, so the mixture is refused.
    EXPECT_THROW(PreparaManifestacao(ctx, {marcado("CTE", "Desacordo", 1), marcado("CTE", "", 2)}), core::EAbort);
    EXPECT_EQ(log.last(), QStringLiteral("As chaves selecionadas estão com situação MDe Diferentes. Por favor verifique!"));

    // An empty description and one of awareness differ as text but both mean that no disagreement
    // exists yet, so they may go together. The fixed choice becomes Desacordo; for a row already
    // described as Desacordo it becomes the cancellation.
    const PreparoManifestacao desacordo = PreparaManifestacao(ctx, {marcado("CTE", "", 1), marcado("CTE", "Ciência da Operação", 2)});
    EXPECT_TRUE(desacordo.escolhaFixa);
    EXPECT_EQ(desacordo.primeiraEscolha, int(EventoManifesto::Desacordo));
    const PreparoManifestacao cancelamento = PreparaManifestacao(ctx, {marcado("CTE", "Desacordo", 1)});
    EXPECT_EQ(cancelamento.primeiraEscolha, int(EventoManifesto::CancelamentoDesacordo));
    EXPECT_EQ(EventosManifesto().at(cancelamento.primeiraEscolha), QStringLiteral("Cancelamento Desacordo"));
}

// The server's parameters are checked once something is marked and before the number of keys: 51 keys on a
// company without a server fail on the server, an unmarked list never reaches it.
TEST(DocumentosDestinadosRegras, ServerCheckComesBeforeTheKeyCount)
{
    DocumentoDestinado d;
    d.marca = 1;
    d.especie = QStringLiteral("NFE");
    QStringList log;
    ContextoDocumentos ctx;
    ctx.exibeResultado = [&](const QString &t, CorResultado) { log << t; };
    int verificacoes = 0;
    // Stands for a company without a server: it counts the call and then throws, so the tests can
    // see both whether the check ran and whether it ran first.
    const auto semServidor = [&] {
        ++verificacoes;
        throw core::Error(QStringLiteral("Atenção! Host não configurado para CNPJ 11222333000181"));
    };
    // The exception type tells which step came first. EAbort is how PreparaManifestacao refuses a
    // selection after logging the reason, while core::Error here is the one thrown by the server
    // check and has to arrive with its message unchanged.
    try {
        PreparaManifestacao(ctx, std::vector<DocumentoDestinado>(51, d), semServidor);
        ADD_FAILURE() << "no error";
    } catch (const core::EAbort &) {
        ADD_FAILURE() << "the key count was checked first";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Atenção! Host não configurado para CNPJ 11222333000181"));
    }
    EXPECT_FALSE(log.contains(QStringLiteral("Selecione no mímino 1 chave e no máximo 50 chaves.")));
    EXPECT_THROW(PreparaManifestacao(ctx, {}, semServidor), core::EAbort);
    // Still 1 after the empty list, so the check was skipped when nothing was marked.
    EXPECT_EQ(verificacoes, 1);
    // With a check that passes, the same 51 rows get as far as the key count and are refused
    // there, and the counter goes to 2.
    EXPECT_THROW(PreparaManifestacao(ctx, std::vector<DocumentoDestinado>(51, d), [&] { ++verificacoes; }), core::EAbort);
    EXPECT_EQ(log.last(), QStringLiteral("Selecione no mímino 1 chave e no máximo 50 chaves."));
    EXPECT_EQ(verificacoes, 2);
}

// The code sent and the code kept in the history are separate mappings. They agree for the four
// NF-e events, but Desacordo has no code to send and is kept as X, the value that later stops the
// generation of an entry. Using one mapping for both would lose that mark.
TEST(DocumentosDestinadosRegras, EventCodesSentAndKept)
{
    const struct
    {
        EventoManifesto evento;
        const char *enviado;
        const char *guardado;
    } casos[] = {{EventoManifesto::Conhecimento, "2", "2"},    {EventoManifesto::Confirmacao, "1", "1"},
                 {EventoManifesto::Desconhecimento, "3", "3"}, {EventoManifesto::NaoRealizada, "4", "4"},
                 {EventoManifesto::Desacordo, "", "X"},        {EventoManifesto::CancelamentoDesacordo, "", ""}};
    for (const auto &c : casos) {
        EXPECT_EQ(CodigoEventoManifesto(c.evento), QLatin1String(c.enviado));
        EXPECT_EQ(CodigoHistoricoManifesto(c.evento), QLatin1String(c.guardado));
    }
}

// --- Against the authority stand-in, on both backends --------------------------------------------------------

const QString kEmpresa = QStringLiteral("12345678000195");

// Builds a 44-character key: 20 fixed characters holding state 35, year and month 2603 and issuer
// 98765432000198, then the model, series 001, the number n in nine digits, nine fixed digits and a
// last one. For n = 12 the number is 000000012 and the key ends in 2. That last digit is n % 10
// and not a computed check digit; JanelaGravaChave relies on this to pick the document that fails.
QString chave(const char *modelo, int n)
{
    return QStringLiteral("35260398765432000198") + QLatin1String(modelo) + QStringLiteral("001") + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')) +
           QStringLiteral("100000001") + QString::number(n % 10);
}

class DocumentosDestinadosSefaz : public test::BancoNotaEntradaTest
{
protected:
    // Runs once per test suite and not once per test. The derived fixtures form suites of their
    // own, so the key material is created and removed again for each of them.
    static void SetUpTestSuite() { test::AutoridadeTeste::criaPki(); }
    static void TearDownTestSuite() { test::AutoridadeTeste::removePki(); }

    void SetUp() override
    {
        // The base comes first because the inserts below need its connection.
        BancoNotaEntradaTest::SetUp();
        // A fatal assertion in SetUp makes the framework skip the test body, so a test does not
        // run against an authority that failed to start. Both SP and AN are started; the
        // consultation of these keys is addressed to SP.
        ASSERT_TRUE(autoridade.inicia({"SP", "AN"}));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', 35, '-03:00')"));
        // The company's number is stored with punctuation while kEmpresa holds bare digits. The
        // messages expected in the e-Doc test show the bare form, so the code under test has to
        // normalise it.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO', '12.345.678/0001-95', 'SP')"));
        ctx.codigoEmpresa = 1;
        ctx.exibeResultado = [this](const QString &t, CorResultado c) { log.push_back({t, c}); };
        ctx.criaComponenteNFe = [this](int) { return autoridade.componente<fiscal::TspdNFe>(kEmpresa, QStringLiteral("SP")); };
        ctx.criaComponenteCTe = [this](int) { return autoridade.componente<fiscal::TspdCTe>(kEmpresa, QStringLiteral("SP")); };
    }

    // A document with ordinary values addressed to kEmpresa. Tests change the copy they get, for
    // example its situation or its XML, before loading it into the authority.
    DocumentoAutoridade documento(const QString &k) const
    {
        DocumentoAutoridade d;
        d.chave = k;
        d.protocolo = QStringLiteral("135260000100001");
        d.dhRecbto = QStringLiteral("2026-03-10T09:15:00-03:00");
        d.destinatario = kEmpresa;
        d.nomeEmitente = QStringLiteral("FORNECEDOR DE SAL");
        d.valor = QStringLiteral("1530.25");
        return d;
    }

    // Inserts the document as the list knows it, authorised and not yet downloaded. The issuer is
    // the one contained in the keys of chave(). Nothing is loaded into the authority here, so a
    // test that downloads must do that separately.
    void documentoListado(int id, const QString &k, const char *especie, int nsu = 0)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CHAVE, SITUACAO_NFE, TIPO_CONSULTA, CODIGO_EMPRESA, "
                            "CNPJ_EMITENTE, NOME_EMITENTE, DHEMI, XML_DOWNLOAD, NSU) VALUES (:I, :K, 'AUTORIZADA', :E, 1, '98765432000198', "
                            "'FORNECEDOR DE SAL', :D, 'N', :N)"),
             db::Params{}
                 .set(QStringLiteral("I"), id)
                 .set(QStringLiteral("K"), k)
                 .set(QStringLiteral("E"), QLatin1String(especie))
                 .set(QStringLiteral("D"), QDateTime(QDate(2026, 3, 10), QTime(15, 30))) // issued in the afternoon
                 .set(QStringLiteral("N"), nsu));
    }

    // The in-memory counterpart of documentoListado: id and key must match the inserted row, or
    // updates would miss it. The row comes unmarked, so tests of GeraNotaEntrada set marca
    // themselves, and xml is Não, which means the document still has to be fetched.
    DocumentoDestinado linha(int id, const QString &k, const char *especie) const
    {
        DocumentoDestinado d;
        d.idMdeConsultaRetorno = id;
        d.chave = k;
        d.especie = QLatin1String(especie);
        d.situacao = QStringLiteral("AUTORIZADA");
        d.xml = QStringLiteral("Não");
        d.codigoEmpresa = 1;
        return d;
    }

    // Counts the history rows of one key, or of every key when called without one. An empty key is
    // bound as NULL, which makes the first half of the condition true for each row.
    int historico(const QString &k = {})
    {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE :K IS NULL OR CHAVE_ACESSO = :K"),
                    db::Params{}.set(QStringLiteral("K"), k.isEmpty() ? QVariant() : QVariant(k)))
            .toInt();
    }

    // Returns the messages of one colour in the order they were shown, so last() on the result is
    // the most recent of that colour. It fails on an empty list, so a message of that colour must
    // have been shown.
    QStringList textos(CorResultado cor) const
    {
        QStringList r;
        for (const auto &l : log)
            if (l.second == cor)
                r << l.first;
        return r;
    }

    // Must stay declared before sefaz, because members are initialised in declaration order and
    // the reference binds to a part of this object.
    test::AutoridadeTeste autoridade;
    SefazStandin &sefaz = autoridade.sefaz;
    ContextoDocumentos ctx;
    std::vector<std::pair<QString, CorResultado>> log;
};

TEST_F(DocumentosDestinadosSefaz, ThreeKeysManifestedRecordThreeHistoryRowsAndADuplicateCountsAsDone)
{
    const QStringList chaves = {chave("55", 1), chave("55", 2), chave("55", 3)};
    sefaz.carregar({documento(chaves[0]), documento(chaves[1]), documento(chaves[2])});

    // The return value counts the keys that are done, and each one adds one history row and one
    // event at the authority.
    EXPECT_EQ(EnviaManifestacao(conn(), ctx, chaves, QStringLiteral("NFE"), EventoManifesto::Confirmacao, QStringLiteral("não vai")), 3);
    EXPECT_EQ(historico(), 3);
    EXPECT_EQ(sefaz.eventos().size(), 3u);
    for (const QString &k : chaves)
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT EVENTO FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = :K"), db::Params{}.set(QStringLiteral("K"), k))
                      .toString(),
                  QStringLiteral("1"));
    EXPECT_EQ(textos(CorResultado::Verde).size(), 3);

    // The same confirmation again: the authority answers that it is registered already (573), which is done.
    EXPECT_EQ(EnviaManifestacao(conn(), ctx, {chaves[1]}, QStringLiteral("NFE"), EventoManifesto::Confirmacao, QString()), 1);
    // The repeated confirmation adds a second history row, while the authority still holds three
    // events. The history records attempts answered as done, not just new registrations.
    EXPECT_EQ(historico(chaves[1]), 2);
    EXPECT_EQ(sefaz.eventos().size(), 3u);
    // The highest id picks the row written by the repeated attempt; the earlier row of the same
    // key carries the answer to the first one.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT WEBSERVICE_RETORNO FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE ID_HISTORICO_MANIFESTO = "
                                             "(SELECT MAX(ID_HISTORICO_MANIFESTO) FROM KORVA_NFE.HISTORICO_MANIFESTO)"))
                    .toString()
                    .contains(QLatin1String("573")));
}

// The manifestation is dated by the database server's clock, which keeps Brasilia's time, written in the zone of the
// company's state: the server's 10:30 is 09:30 at -04:00 and 08:30 at -05:00, the same instant (not 10:30-04:00, an
// hour later); a state without a zone has Brasilia's.
TEST_F(DocumentosDestinadosSefaz, TheManifestationIsDatedByTheServersClockInTheStatesZone)
{
    // Fixes the database server's clock, so the expected texts can be written out and do not
    // depend on when or where the test runs.
    conn().session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    const struct
    {
        QVariant fuso;
        const char *dhEvento;
    } casos[] = {{QStringLiteral("-04:00"), "2026-12-14T09:30:00-04:00"},
                 {QStringLiteral("-05:00"), "2026-12-14T08:30:00-05:00"},
                 {QStringLiteral("-03:00"), "2026-12-14T10:30:00-03:00"},
                 {QVariant(), "2026-12-14T10:30:00-03:00"}};
    // Each case gets a key of its own, 11 to 14. A second confirmation of the same key would be
    // answered as a duplicate and add no event, so back() would still show the date of the case
    // before.
    int n = 10;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.dhEvento);
        // The parameter type is given explicitly because the last case binds an empty QVariant,
        // which carries no type from which it could be deduced.
        exec(QStringLiteral("UPDATE KORVA_MAT.ESTADO SET FUSO_HORARIO = :F WHERE UF = 'SP'"),
             db::Params{}.set(QStringLiteral("F"), caso.fuso, db::ParamType::String));
        const QString k = chave("55", ++n);
        sefaz.carregar({documento(k)});
        ASSERT_EQ(EnviaManifestacao(conn(), ctx, {k}, QStringLiteral("NFE"), EventoManifesto::Confirmacao, QString()), 1);
        ASSERT_FALSE(sefaz.eventos().empty());
        const QByteArray evento = sefaz.eventos().back().evento;
        // Looks at the bytes the authority received, so both the conversion of the hour and the
        // written offset are checked. The message prints the whole event if they differ.
        EXPECT_TRUE(evento.contains(QByteArray(QByteArray("<dhEvento>") + caso.dhEvento + "</dhEvento>"))) << evento.toStdString();
    }
}

// The refusal has to come before anything leaves the program: no request may be recorded and no
// history row written, or the history would show an event that the authority does not know.
TEST_F(DocumentosDestinadosSefaz, CancellingADisagreementIsRefusedWithAMessageAndSendsNothing)
{
    sefaz.carregar({documento(chave("57", 1))});
    try {
        EnviaManifestacao(conn(), ctx, {chave("57", 1)}, QStringLiteral("CTE"), EventoManifesto::CancelamentoDesacordo, QString());
        FAIL() << "the cancellation was not refused";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("Cancelamento Desacordo")));
    }
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
    EXPECT_EQ(historico(), 0);
}

// A reply that carries another key's document is not stored under the key asked for.
TEST_F(DocumentosDestinadosSefaz, DownloadKeepsOnlyTheDocumentOfTheKeyAskedFor)
{
    const QString pedida = chave("55", 1);
    const QString outra = chave("55", 2);
    DocumentoAutoridade d = documento(pedida);
    // The document is loaded under the key asked for, but the Id inside its XML names the other
    // key. The mismatch can thus be found only by reading the content returned.
    d.xml = "<NFe><infNFe Id=\"NFe" + outra.toLatin1() + "\" versao=\"4.00\"/></NFe>";
    sefaz.carregar({d});
    // Awareness is sent first so that the distribution hands out the document and not a summary.
    // Otherwise the download could fail for that reason and the key comparison would go untested.
    ASSERT_EQ(EnviaManifestacao(conn(), ctx, {pedida}, QStringLiteral("NFE"), EventoManifesto::Conhecimento, QString()), 1);
    documentoListado(1, pedida, "NFE");

    const ResultadoDownload r = BaixaXmlDocumento(conn(), ctx, linha(1, pedida, "NFE"));
    EXPECT_FALSE(r.baixado);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE")).toInt(), 0);
    // The list row keeps its N, so the document still counts as not downloaded and can be asked
    // for again.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT XML_DOWNLOAD FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 1")).toString(), QStringLiteral("N"));
    EXPECT_TRUE(textos(CorResultado::Vermelho).contains(QStringLiteral("O documento devolvido pela Sefaz é o da chave ") + outra +
                                                        QStringLiteral(", e não o da chave pedida ") + pedida + QStringLiteral("; ele não foi gravado.")))
        << textos(CorResultado::Vermelho).join(QLatin1Char('|')).toStdString();
}

TEST_F(DocumentosDestinadosSefaz, DownloadStoresTheFullDocumentAndKeepsTheSummaryListed)
{
    const QString completa = chave("55", 1);
    const QString resumo = chave("55", 2);
    sefaz.carregar({documento(completa), documento(resumo)});
    // Awareness of the first makes its processed document available in the distribution.
    ASSERT_EQ(EnviaManifestacao(conn(), ctx, {completa}, QStringLiteral("NFE"), EventoManifesto::Conhecimento, QString()), 1);
    documentoListado(1, completa, "NFE");
    documentoListado(2, resumo, "NFE");
    // Puts a summary in the table in advance for the second key, so that the later count of 0
    // proves a deletion and not merely that nothing was stored.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE_ACESSO, ARQUIVO_XML) VALUES (1, :K, '<resNFe/>')"),
         db::Params{}.set(QStringLiteral("K"), resumo));

    const ResultadoDownload a = BaixaXmlDocumento(conn(), ctx, linha(1, completa, "NFE"));
    EXPECT_TRUE(a.completo);
    EXPECT_TRUE(a.baixado);
    const QString xml = conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE_ACESSO = :K"),
                                      db::Params{}.set(QStringLiteral("K"), completa))
                            .toString();
    // The nfeProc element shows that the processed document was stored, with its protocol, and not
    // the summary.
    EXPECT_TRUE(xml.contains(QLatin1String("nfeProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(completa));

    // The second is still a summary: its stored XML goes and the generation would stop.
    const ResultadoDownload b = BaixaXmlDocumento(conn(), ctx, linha(2, resumo, "NFE"));
    EXPECT_FALSE(b.completo);
    EXPECT_FALSE(b.baixado);
    // A summary left in the table would pass for a downloaded document the next time it is read.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE_ACESSO = :K"), db::Params{}.set(QStringLiteral("K"), resumo)).toInt(), 0);
    EXPECT_TRUE(textos(CorResultado::Azul).last().startsWith(QStringLiteral("Xml completo ainda não disponível")));

    // Both stay in the list, the downloaded one with its XML.
    dataset::Query lista;
    PreparaImportaXML(lista);
    lista.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(1);
    // With 1 the date filter is off. The period below covers just 1 January while both documents
    // date from 10 March, so the two rows expected could not appear if the filter were still
    // applied.
    lista.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).SetValue(1);
    lista.ParamByName(QStringLiteral("DATA_INICIAL")).SetValue(QDate(2026, 1, 1).startOfDay());
    lista.ParamByName(QStringLiteral("DATA_FINAL_SEGUINTE")).SetValue(QDate(2026, 1, 2).startOfDay());
    // Chooses between the pending and the ignored documents. Like the parameters, it has to be set
    // before Open.
    IgnoradosImportaXML(lista, false);
    lista.Open();
    ASSERT_EQ(lista.RecordCount(), 2);
    std::map<QString, DocumentoDestinado> porChave;
    // The rows are collected by key, so the checks do not depend on the order of the list.
    for (lista.First(); !lista.Eof(); lista.Next())
        porChave[lista.FieldByName(QStringLiteral("CHAVE")).AsString()] = DocumentoDaLinha(lista);
    EXPECT_EQ(porChave[completa].xml, QStringLiteral("Sim"));
    EXPECT_EQ(porChave[completa].mde, QStringLiteral("Sim"));
    // The 2 comes from the history row of the awareness sent at the start. The other key was not
    // manifested, which is why its mde stays Não.
    EXPECT_EQ(porChave[completa].evento, QStringLiteral("2"));
    EXPECT_EQ(porChave[resumo].xml, QStringLiteral("Não"));
    EXPECT_EQ(porChave[resumo].mde, QStringLiteral("Não"));
    lista.Close();
}

TEST_F(DocumentosDestinadosSefaz, CteFieldsOfTheListComeFromTheStoredXml)
{
    const QString k = chave("57", 1);
    documentoListado(1, k, "CTE", 7);
    // Empties the issuer columns of the list row, so the number and name expected below can come
    // only from the stored XML.
    exec(QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET CNPJ_EMITENTE = NULL, NOME_EMITENTE = NULL"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE_ACESSO, ARQUIVO_XML) VALUES (1, :K, :X)"),
         db::Params{}
             .set(QStringLiteral("K"), k)
             .set(QStringLiteral("X"), QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte versao=\"3.00\">"
                                                      "<emit><CNPJ>11222333000181</CNPJ><xNome>TRANSPORTES RAPIDOS</xNome></emit>"
                                                      "<vPrest><vTPrest>350.40</vTPrest></vPrest></infCte></CTe></cteProc>")));
    dataset::Query lista;
    PreparaImportaXML(lista);
    lista.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(1);
    lista.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).SetValue(0);
    lista.ParamByName(QStringLiteral("DATA_INICIAL")).SetValue(QDate(2026, 3, 10).startOfDay());
    // The end of the period is the start of the following day. The document was issued on 10 March
    // at 15:30, so an end at midnight of the 10th itself would lose it; this time the filter is
    // on.
    lista.ParamByName(QStringLiteral("DATA_FINAL_SEGUINTE")).SetValue(QDate(2026, 3, 11).startOfDay());
    IgnoradosImportaXML(lista, false);
    lista.Open();
    ASSERT_EQ(lista.RecordCount(), 1);
    EXPECT_EQ(lista.FieldByName(QStringLiteral("CNPJ")).AsString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(lista.FieldByName(QStringLiteral("NOMEEMITENTE")).AsString(), QStringLiteral("TRANSPORTES RAPIDOS"));
    EXPECT_DOUBLE_EQ(lista.FieldByName(QStringLiteral("VALORTOTAL")).AsFloat(), 350.40);
    // The sequence number 7 is filled with zeros to 15 digits, the form in which the CT-e download
    // test passes it.
    EXPECT_EQ(lista.FieldByName(QStringLiteral("NSU_COMPLETO")).AsString(), QStringLiteral("000000000000007"));
    lista.Close();
    // Ignored, it leaves the list and shows only among the ignored.
    IgnorarImportacao(conn(), 1, 1);
    // The query is run again with the parameters it already has, so the missing row is due to the
    // ignore mark alone.
    lista.Open();
    EXPECT_EQ(lista.RecordCount(), 0);
    lista.Close();
    IgnoradosImportaXML(lista, true);
    lista.Open();
    EXPECT_EQ(lista.RecordCount(), 1);
    lista.Close();
}

TEST_F(DocumentosDestinadosSefaz, GenerationNeverCommitsATransactionItDidNotOpen)
{
    DocumentoDestinado d = linha(1, chave("55", 1), "NFE");
    d.marca = 1;
    // The caller's transaction is open before the generation starts, and the inserted state serves
    // as a marker for it.
    conn().startTransaction();
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME) VALUES ('MS', 'MATO GROSSO DO SUL')"));
    EXPECT_THROW(GeraNotaEntrada(conn(), ctx, {d}), core::EAbort);
    // After the refusal the transaction must still be open, and the rollback must still remove the
    // marker. A commit inside the generation would leave MS in the table, and a rollback there
    // would take away work that belongs to the caller. The refusal also comes before any request
    // to the authority.
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ESTADO WHERE UF = 'MS'")).toInt(), 0);
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
}

TEST_F(DocumentosDestinadosSefaz, CancelledAtTheAuthorityMarksTheRowAndGeneratesNothing)
{
    const QString k = chave("55", 1);
    DocumentoAutoridade cancelado = documento(k);
    // The list still says AUTORIZADA while the authority says cancelled. The generation must go by
    // the authority's answer and correct the list row.
    cancelado.situacao = DocumentoAutoridade::Situacao::Cancelado;
    cancelado.protocoloCancelamento = QStringLiteral("135260000200001");
    cancelado.dhCancelamento = QStringLiteral("2026-03-11T10:00:00-03:00");
    sefaz.carregar({cancelado});
    documentoListado(1, k, "NFE");
    DocumentoDestinado d = linha(1, k, "NFE");
    d.marca = 1;
    // Returns false and does not throw: a cancelled document is a result found out during the
    // work, whereas a selection that cannot be processed ends in EAbort.
    EXPECT_FALSE(GeraNotaEntrada(conn(), ctx, {d}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO_NFE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 1")).toString(),
              QStringLiteral("CANCELADA"));
    EXPECT_EQ(textos(CorResultado::Vermelho), QStringList{QStringLiteral("Essa NFe foi cancelada na SEFAZ! Chave de acesso: ") + k});
}

TEST_F(DocumentosDestinadosSefaz, MissingXmlServerParametersAreNamedAndRefused)
{
    // Group, password and delimiter are left out. Each of them gets its own red message, in this
    // order, before the error is thrown, so the user sees everything that is missing at once.
    exec(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_USUARIO) VALUES (1, 'EDOC.LOCAL', 8080, 'u')"));
    try {
        ConfiguraServidorXml(conn(), ctx);
        FAIL() << "not refused";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Atenção! Host não configurado para CNPJ 12345678000195"));
    }
    EXPECT_EQ(textos(CorResultado::Vermelho), (QStringList{QStringLiteral("Atenção! Grupo não configurado!"), QStringLiteral("Atenção! Senha não configurada!"),
                                                           QStringLiteral("Atenção! Delimitador não configurado!")}));
    exec(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET XML_GRUPO = 'g', XML_SENHA = 's', EDOC_DELIMITADOR = ';'"));
    // The return value is the delimiter, not the address.
    EXPECT_EQ(ConfiguraServidorXml(conn(), ctx), QStringLiteral(";"));
    // The host was stored as EDOC.LOCAL and appears in lower case in the address, followed by the
    // port.
    EXPECT_EQ(log.back().first, QStringLiteral("Conectado no e-Doc (http://edoc.local:8080). CNPJ: 12345678000195"));
}

// An import window that only records what the generation gave it.
class JanelaRegistra : public JanelaImportacaoXml
{
public:
    // Keeps a reference to the fixture's list because the window belongs to the code under test
    // and is gone when the assertions run. The list has to outlive it.
    explicit JanelaRegistra(QStringList &passos) : m_passos(passos) {}
    void SetCodigoEmpresa(double) override {}
    // Setters that write to the list fix the order in which the generation uses the window; the
    // ones left empty are called without leaving a trace, so the tests say nothing about them.
    void SetUfEmpresa(const QString &uf) override { m_passos << QStringLiteral("uf ") + uf; }
    void SetChaveAcesso(const QString &) override {}
    void SetEspecie(const QString &e) override { m_passos << QStringLiteral("especie ") + e; }
    void SetCodigoFornecedor(double c) override { m_passos << QStringLiteral("fornecedor %1").arg(c); }
    void SetMultiCte(double, double, const QString &, const QString &) override {}
    void SetXML(const QByteArray &) override {}
    void ExecutaWS(const QString &e) override { m_passos << QStringLiteral("ExecutaWS ") + e; }
    // The same issuer number as in the keys of chave() and in the supplier inserted by the tests,
    // so the supplier can be found by it.
    QString CNPJEmitente() const override { return QStringLiteral("98765432000198"); }
    void HabilitaDesabilitaImpostoEntradaAutomatico() override {}
    void CarregaDadosNotaFiscal() override {}
    void SetDatas(const QString &, const QString &) override {}
    void SetCategoria(const QString &) override {}
    void edt_CategoriaEntradaExit() override {}
    void B_GravaClick() override {}
    void ShowModal() override { m_passos << QStringLiteral("ShowModal"); }

private:
    QStringList &m_passos;
};

// Starts from a document that is ready to be generated: authorised, marked, listed and with its
// layout 4.00 XML stored. The one thing left out is the supplier, so a test either inserts it or
// gets that refusal.
class GeracaoNotaEntrada : public DocumentosDestinadosSefaz
{
protected:
    void SetUp() override
    {
        DocumentosDestinadosSefaz::SetUp();
        // Installing a factory returns the one in force before, which is kept for TearDown. The
        // lambda captures this fixture, so it must not remain installed once the fixture is
        // destroyed.
        anterior = SetFabricaImportacaoXml([this](QObject *) { return std::make_unique<JanelaRegistra>(passos); });
        k = chave("55", 1);
        sefaz.carregar({documento(k)});
        documentoListado(1, k, "NFE");
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE_ACESSO, ARQUIVO_XML) VALUES (1, :K, :X)"),
             db::Params{}.set(QStringLiteral("K"), k).set(QStringLiteral("X"), QStringLiteral("<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"4.00\"/></NFe></nfeProc>")));
        // Inserts the entity alone. A supplier exists once a row in FORNECEDOR points to entity 5,
        // which the tests add when they need it.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (5, 'FORNECEDOR DE SAL', '98765432000198')"));
        d = linha(1, k, "NFE");
        d.marca = 1;
        d.xml = QStringLiteral("Sim");
    }
    void TearDown() override
    {
        // The previous factory goes back before the base is torn down, so the next test does not
        // meet a factory holding a destroyed fixture.
        SetFabricaImportacaoXml(std::move(anterior));
        DocumentosDestinadosSefaz::TearDown();
    }
    FabricaImportacaoXml anterior;
    QStringList passos;
    QString k;
    DocumentoDestinado d;
};

TEST_F(GeracaoNotaEntrada, AuthorisedDocumentOfARegisteredSupplierOpensTheImportWindow)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (701, 'FORNECEDOR DE SAL', '98765432000198', 5)"));
    EXPECT_TRUE(GeraNotaEntrada(conn(), ctx, {d}));
    // The order matters: the window receives the state, loads the document, and only then gets the
    // supplier 701 and the kind. ShowModal comes last, when the window is filled.
    EXPECT_EQ(passos, (QStringList{QStringLiteral("uf SP"), QStringLiteral("ExecutaWS NFE"), QStringLiteral("fornecedor 701"), QStringLiteral("especie NFE"),
                                   QStringLiteral("ShowModal")}));
    // The consultation went to the issuer's state with the issuer's number.
    ASSERT_FALSE(sefaz.requisicoes().isEmpty());
    EXPECT_TRUE(sefaz.requisicoes().first().path.contains("/NFe/SP/ConsultaProtocolo"));
}

TEST_F(GeracaoNotaEntrada, RefusalsStopTheDocument)
{
    // The supplier is not registered.
    EXPECT_THROW(GeraNotaEntrada(conn(), ctx, {d}), core::EAbort);
    EXPECT_EQ(textos(CorResultado::Vermelho).last(), QStringLiteral("Fornecedor não cadastrado! Chave de Acesso: ") + k);
    // The window may have been created and partly filled by then; what counts is that it was not
    // shown.
    EXPECT_FALSE(passos.contains(QStringLiteral("ShowModal")));

    // A document whose latest manifestation denies the operation.
    for (const char *evento : {"X", "DO"}) {
        // Both codes refuse with false and a red message, while the missing supplier above and the
        // layout below abort. X is the value CodigoHistoricoManifesto keeps for a disagreement.
        d.evento = QLatin1String(evento);
        EXPECT_FALSE(GeraNotaEntrada(conn(), ctx, {d}));
        EXPECT_TRUE(textos(CorResultado::Vermelho).last().startsWith(QStringLiteral("Não é permitido gerar entrada quando o evento do Manifesto")));
    }
    // The event has to be cleared, or its refusal would come again and the next step would not
    // reach the layout check.
    d.evento.clear();

    // An NF-e of layout 3.10.
    exec(QStringLiteral("UPDATE KORVA_FIS.MDE_XMLNFE SET ARQUIVO_XML = '<NFe><infNFe versao=\"3.10\"/></NFe>'"));
    // The supplier is still missing here, yet the layout message appears, so the layout is
    // examined before the supplier refusal ends the work.
    EXPECT_THROW(GeraNotaEntrada(conn(), ctx, {d}), core::EAbort);
    EXPECT_TRUE(textos(CorResultado::Vermelho).contains(
        QStringLiteral("Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! Chave de Acesso: ") + k));

    // Nothing marked that is authorised.
    d.situacao = QStringLiteral("CANCELADA");
    // The row is still marked, but a marked row that is not authorised does not count as selected,
    // so the message is the one for an empty selection.
    EXPECT_THROW(GeraNotaEntrada(conn(), ctx, {d}), core::EAbort);
    EXPECT_EQ(textos(CorResultado::Vermelho).last(), QStringLiteral("Nenhuma nota foi selecionada para gerar a entrada!"));
    EXPECT_FALSE(passos.contains(QStringLiteral("ShowModal")));
}

TEST_F(GeracaoNotaEntrada, ADocumentStillASummaryAtTheDistributionStopsTheGeneration)
{
    // The supplier is registered here so that its absence cannot be what stops the generation.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (701, 'FORNECEDOR DE SAL', '98765432000198', 5)"));
    // Makes the generation fetch the document. No awareness was sent for this key, so the
    // distribution has just the summary to give.
    d.xml = QStringLiteral("Não");
    EXPECT_FALSE(GeraNotaEntrada(conn(), ctx, {d}));
    EXPECT_FALSE(passos.contains(QStringLiteral("ShowModal")));
    // SetUp had stored an XML for this key, so 0 shows that the download removed it when it met a
    // summary.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE")).toInt(), 0);
    EXPECT_TRUE(textos(CorResultado::Azul).last().startsWith(QStringLiteral("Xml completo ainda não disponível")));
}

TEST_F(DocumentosDestinadosSefaz, CteDownloadTakesTheDocumentOfItsSequenceNumber)
{
    const QString k = chave("57", 1);
    sefaz.carregar({documento(k)});
    documentoListado(1, k, "CTE", 1);
    DocumentoDestinado d = linha(1, k, "CTE");
    d.nsuCompleto = QStringLiteral("000000000000001");
    const ResultadoDownload r = BaixaXmlDocumento(conn(), ctx, d);
    EXPECT_TRUE(r.baixado);
    const db::ResultSet x = conn().query(QStringLiteral("SELECT ARQUIVO_XML, TIPO_DOCUMENTO, ID_MDECONSULTARETORNO FROM KORVA_FIS.MDE_XMLNFE"));
    ASSERT_EQ(x.rowCount(), 1);
    EXPECT_TRUE(x.value(0, 0).toString().contains(QLatin1String("cteProc")));
    EXPECT_EQ(x.value(0, 1).toString(), QStringLiteral("CTE"));
    // The stored XML points back to its list row by id as well as by key.
    EXPECT_EQ(x.value(0, 2).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT XML_DOWNLOAD FROM KORVA_FIS.MDE_CONSULTARETORNO")).toString(), QStringLiteral("S"));
    EXPECT_EQ(textos(CorResultado::Verde), QStringList{QStringLiteral("Download da CTE concluído.")});
}

TEST_F(DocumentosDestinadosSefaz, CashTransportGuideIsFlaggedAndIgnored)
{
    const QString k = chave("57", 1);
    documentoListado(1, k, "CTE");
    exec(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE_ACESSO, ARQUIVO_XML) VALUES (1, :K, '<GTVeProc versao=\"3.00\"/>')"),
         db::Params{}.set(QStringLiteral("K"), k));
    // The XML is already stored, so the import gets to read it and finds the GTVeProc root. It
    // aborts, but the marks on the row must survive the abort.
    EXPECT_THROW(ImportaDocumentoDestinado(conn(), ctx, linha(1, k, "CTE")), core::EAbort);
    const db::ResultSet r = conn().query(QStringLiteral("SELECT SITUACAO_NFE, ARQUIVO_XML_INVALIDO, IGNORAR_IMPORTACAO FROM KORVA_FIS.MDE_CONSULTARETORNO"));
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("GTVe"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("S"));
    // The same mark that takes a document out of the pending list, so it is not offered for import
    // again.
    EXPECT_EQ(r.value(0, 2).toInt(), 1);
    EXPECT_TRUE(textos(CorResultado::Vermelho).contains(QStringLiteral("Erro ao importar XML - Tipo GTVe!")));
}

TEST_F(DocumentosDestinadosSefaz, BatchListJoinsBothKindsOfRows)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_SITUACAO, CTE_DATA_EMISSAO, "
                        "CTE_FINALIZADO) VALUES (1, 10, :K, 'A', :D, 0)"),
         db::Params{}.set(QStringLiteral("K"), chave("57", 1)).set(QStringLiteral("D"), QDate(2026, 3, 10)));
    // Differs from the first row in its key and in being finished, and for the latter reason it is
    // missing from the result.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_SITUACAO, CTE_DATA_EMISSAO, "
                        "CTE_FINALIZADO) VALUES (2, 11, :K, 'A', :D, 1)"),
         db::Params{}.set(QStringLiteral("K"), chave("57", 2)).set(QStringLiteral("D"), QDate(2026, 3, 10)));
    // A complementary freight is listed only with its recipient document.
    for (int i : {3, 4})
        exec(QStringLiteral("INSERT INTO KORVA_VEN.MULTICTE_COMPLEMENTAR (ID_MULTICTE_COMPLEMENTAR, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_SITUACAO, "
                            "CTE_DATA_EMISSAO, CTE_FINALIZADO) VALUES (:I, :I, :K, 'R', :D, 0)"),
             db::Params{}.set(QStringLiteral("I"), i).set(QStringLiteral("K"), chave("57", i)).set(QStringLiteral("D"), QDate(2026, 3, 10)));
    // Gives a list row to complementary freight 3 and none to 4. Of the four rows inserted,
    // freight 3 and the unfinished item 1 remain, hence the two expected.
    documentoListado(1, chave("57", 3), "CTE");
    // The SQL carries a marker where a caller can insert further conditions; here it is replaced
    // by nothing. The period of 1 January is ignored because the date filter is switched off.
    const db::ResultSet r = conn().query(SQLMultiCTE().replace(QStringLiteral("/*FILTRO*/"), QString()),
                                         db::Params{}
                                             .set(QStringLiteral("ELIMINAR_FILTRO_DATA"), 1)
                                             .set(QStringLiteral("DATA_INICIAL"), QDate(2026, 1, 1).startOfDay())
                                             .set(QStringLiteral("DATA_FINAL_SEGUINTE"), QDate(2026, 1, 2).startOfDay()));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("TIPO")).toString(), QStringLiteral("MultiCTe Complementar"));
    EXPECT_EQ(r.value(0, QStringLiteral("DESCRICAO_CTE_SITUACAO")).toString(), QStringLiteral("Rejeitada"));
    EXPECT_EQ(r.value(1, QStringLiteral("TIPO")).toString(), QStringLiteral("MultiCTe"));
    EXPECT_EQ(r.value(1, QStringLiteral("DESCRICAO_CTE_SITUACAO")).toString(), QStringLiteral("Autorizada"));
}

// --- Multi-CT-e batch ---------------------------------------------------------------------------------------

// An import window that saves by writing the CT-e's key into the list of those saved.
class JanelaGravaChave : public JanelaImportacaoXml
{
public:
    // Both lists belong to the fixture, since each imported document gets a window of its own and
    // the results have to add up across them.
    explicit JanelaGravaChave(QStringList &gravadas, QStringList &flags) : m_gravadas(gravadas), m_flags(flags) {}
    void SetCodigoEmpresa(double) override {}
    void SetUfEmpresa(const QString &) override {}
    // The key and the category are held until the save, which writes them together as
    // key/category.
    void SetChaveAcesso(const QString &c) override { m_chave = c; }
    void SetEspecie(const QString &) override {}
    void SetCodigoFornecedor(double) override {}
    void SetMultiCte(double, double, const QString &, const QString &) override {}
    void SetXML(const QByteArray &) override {}
    void ExecutaWS(const QString &) override {}
    QString CNPJEmitente() const override { return {}; }
    void HabilitaDesabilitaImpostoEntradaAutomatico() override {}
    void CarregaDadosNotaFiscal() override {}
    void SetDatas(const QString &, const QString &) override {}
    void SetCategoria(const QString &c) override { m_categoria = c; }
    void edt_CategoriaEntradaExit() override {}
    // Plays the save in two ways. A key ending in 3 reports an error to the application's handler
    // and then returns normally, so the caller sees no exception and can learn of the failure only
    // through a handler it has installed. Any other key is added to the saved list.
    void B_GravaClick() override
    {
        // Notes the state of the batch flag at the moment of saving, because it is clear again by
        // the time the test looks at it.
        m_flags << (vImportacaoMultiCTe ? QStringLiteral("lote") : QStringLiteral("fora"));
        // An error raised inside the window's own loop reaches the application's handler.
        if (m_chave.endsWith(QLatin1Char('3')))
            core::HandleException(std::make_exception_ptr(core::Error(QStringLiteral("Multi CTe importado com inconsistências"))));
        else
            m_gravadas << m_chave + QLatin1Char('/') + m_categoria;
    }
    void ShowModal() override {}

private:
    QStringList &m_gravadas;
    QStringList &m_flags;
    QString m_chave;
    QString m_categoria;
};

// Adds the settings that the batch import reads and a window that saves without being shown. Tests
// create rows with item(), pass them to ImportarMultiCte and read the outcome from the row's error
// column.
class MultiCteLote : public DocumentosDestinadosSefaz
{
protected:
    void SetUp() override
    {
        DocumentosDestinadosSefaz::SetUp();
        anterior = SetFabricaImportacaoXml([this](QObject *) { return std::make_unique<JanelaGravaChave>(gravadas, flags); });
        // Automatic tax rules start on 1 March 2026, the date against which the tests place an
        // issue date before, on and after.
        exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA, INICIO_IMPOSTO_ENTRADA_AUTO) VALUES (0, :D)"),
             db::Params{}.set(QStringLiteral("D"), QDate(2026, 3, 1).startOfDay()));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (700, 1, 'FRETES', 0)"));
        // Category 41 applies to ordinary freights. The complementary category is 0, which counts
        // as not configured and is what the complementary row in the refusals test runs into.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, MULTICTE_CATEGORIA, MULTICTE_COMP_CATEGORIA, MULTICTE_CONTA_CONTABIL) "
                            "VALUES (1, 41, 0, 700)"));
    }
    void TearDown() override
    {
        SetFabricaImportacaoXml(std::move(anterior));
        DocumentosDestinadosSefaz::TearDown();
    }

    // One call to arg fills both places, because QString::arg replaces every occurrence of the
    // lowest-numbered marker.
    static QString cte(const char *versao)
    {
        return QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"%1\"><CTe><infCte versao=\"%1\"/></CTe></cteProc>")
            .arg(QLatin1String(versao));
    }

    // Inserts an unfinished row and returns the same data as the line handed to ImportarMultiCte,
    // so table and line agree. The type decides the table and its id column. The protocol also
    // serves as id and must not repeat within a table; a null xml stands for a document that was
    // not received.
    LinhaMultiCte item(int protocolo, int n, const QVariant &xml, const char *tipo = "MultiCTe", QDate emissao = QDate(2026, 3, 10))
    {
        const bool comp = QLatin1String(tipo) != QLatin1String("MultiCTe");
        exec(QStringLiteral("INSERT INTO %1 (%2, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_XML, CTE_FINALIZADO) "
                            "VALUES (:P, :P, :K, :D, :X, 0)")
                 .arg(comp ? QStringLiteral("KORVA_VEN.MULTICTE_COMPLEMENTAR") : QStringLiteral("KORVA_VEN.ITEM_MULTICTE"),
                      comp ? QStringLiteral("ID_MULTICTE_COMPLEMENTAR") : QStringLiteral("ID_ITEM_MULTICTE")),
             db::Params{}.set(QStringLiteral("P"), protocolo).set(QStringLiteral("K"), chave("57", n)).set(QStringLiteral("D"), emissao).set(QStringLiteral("X"), xml));
        return {QLatin1String(tipo), protocolo, chave("57", n), n, emissao, xml};
    }

    // Reads the error text of a row. A NULL column becomes an empty QString, so an empty result
    // means that no error is recorded.
    QString erro(int protocolo, const char *tabela = "KORVA_VEN.ITEM_MULTICTE")
    {
        return conn()
            .scalar(QStringLiteral("SELECT CTE_LOG_ERROS FROM %1 WHERE PROTOCOLO_INTEGRACAO = :P").arg(QLatin1String(tabela)),
                    db::Params{}.set(QStringLiteral("P"), protocolo))
            .toString();
    }

    FabricaImportacaoXml anterior;
    QStringList gravadas;
    QStringList flags;
};

TEST_F(MultiCteLote, ABadDocumentIsLoggedOnItsRowAndTheOthersAreImported)
{
    int tratados = 0;
    // Stands for the handler in force before the batch and counts what reaches it. It is removed
    // at the end of the test.
    const core::ScopedExceptionHandler janelaErro([&](std::exception_ptr) { ++tratados; });
    const std::vector<LinhaMultiCte> lote = {item(10, 1, cte("3.00")), item(11, 2, cte("2.00")), item(12, 4, cte("3.00"))};
    // Gives the rows an old error after they were inserted. A successful import has to clear it,
    // which is why rows 10 and 12 are expected to be empty.
    exec(QStringLiteral("UPDATE KORVA_VEN.ITEM_MULTICTE SET CTE_LOG_ERROS = 'antigo'"));
    for (const LinhaMultiCte &l : lote)
        ImportarMultiCte(conn(), ctx, l);

    EXPECT_EQ(gravadas, (QStringList{chave("57", 1) + QStringLiteral("/41"), chave("57", 4) + QStringLiteral("/41")}));
    EXPECT_EQ(erro(10), QString());
    // The row with layout 2.00 gets its own error in place of the old one, and the row after it is
    // still imported.
    EXPECT_EQ(erro(11), QStringLiteral("Erro ao importar XML: Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! - Chave de Acesso: ") +
                            chave("57", 2));
    EXPECT_EQ(erro(12), QString());
    // The windows ran in the batch; afterwards the flag is clear, so an ordinary save shows its own messages,
    // and the application's handler is the one of before.
    EXPECT_EQ(flags, (QStringList{QStringLiteral("lote"), QStringLiteral("lote")}));
    EXPECT_FALSE(vImportacaoMultiCTe);
    core::HandleException(std::make_exception_ptr(core::Error(QStringLiteral("x"))));
    // Exactly one call, the one made on the line before. Nothing from the batch leaked to this
    // handler, and it is in force again afterwards.
    EXPECT_EQ(tratados, 1);
}

TEST_F(MultiCteLote, RefusalsAreWrittenToTheRow)
{
    const LinhaMultiCte semXml = item(20, 5, QVariant());
    // One day before the tax rules start, so it is refused, while the next row, issued on the
    // starting day itself, is accepted: the limit is inclusive.
    const LinhaMultiCte anterior = item(21, 6, cte("3.00"), "MultiCTe", QDate(2026, 2, 28));
    const LinhaMultiCte noInicio = item(22, 7, cte("3.00"), "MultiCTe", QDate(2026, 3, 1));
    const LinhaMultiCte complementar = item(23, 8, cte("3.00"), "MultiCTe Complementar");
    const LinhaMultiCte legado = item(24, 9, cte("4.00"));
    // Document number 3 gives a key ending in 3, which makes the window report its error through
    // the handler.
    const LinhaMultiCte erroNaJanela = item(25, 3, cte("3.00"));
    for (const LinhaMultiCte *l : {&semXml, &anterior, &noInicio, &complementar, &legado, &erroNaJanela})
        ImportarMultiCte(conn(), ctx, *l);

    EXPECT_EQ(erro(20), QStringLiteral("Erro ao importar XML do CTe: Chave de Acesso: ") + chave("57", 5) + QStringLiteral(" não encontrada!"));
    EXPECT_EQ(erro(21), QStringLiteral("Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático"));
    EXPECT_EQ(erro(22), QString());
    EXPECT_TRUE(erro(23, "KORVA_VEN.MULTICTE_COMPLEMENTAR").startsWith(QStringLiteral("Não foi configurado uma \"Categoria de Entrada\"")));
    EXPECT_EQ(erro(24), QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10 não disponível."));
    // The window returned normally, so this text can have come only through the handler installed
    // during the import.
    EXPECT_EQ(erro(25), QStringLiteral("Multi CTe importado com inconsistências"));
    // Of the six rows just the one issued on the starting day was saved.
    EXPECT_EQ(gravadas, QStringList{chave("57", 7) + QStringLiteral("/41")});
    // The flag must be clear after failures too; left set, it would make a later ordinary save
    // behave as part of a batch.
    EXPECT_FALSE(vImportacaoMultiCTe);

    // Without a starting date the rules count as not active. The same row that was accepted a
    // moment ago is now refused, so the date is read again for each import.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL"));
    ImportarMultiCte(conn(), ctx, noInicio);
    EXPECT_EQ(erro(22), QStringLiteral("É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte"));
}

} // namespace
