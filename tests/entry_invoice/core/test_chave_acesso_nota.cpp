/*
 * Pins the check of an invoice's access key on three levels: the rules alone, the chain of lookup
 * and synchronisation, and the readers of its settings. The chain tests pass a key, dates and
 * server parameters in an EntradaConsultaChave, together with the two calls it may make, and read
 * back the new situation, the synchronisation flag, the steps and any failure text. Those calls
 * are first lambdas that count and answer from a table, then the real ports talking to loopback
 * servers with short time-outs. The last group works on a fresh database for each test and shares
 * nothing with the others but the includes.
 */
#include "entry_invoice/core/ChaveAcessoNota.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/SincronizacaoDfeStandin.h"
#include "standins/soap/TvqStandin.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <memory>

using namespace korva;
using namespace korva::entry_invoice;
using korva::soap_interfaces::NFeStruct;
using korva::soap_interfaces::NFeStructArray;

namespace {

// Exactly 44 digits. The rule tests make their bad keys from it by cutting, adding or replacing a
// single character, so a change of length here would shift the meaning of those cases.
const QString kChave = QStringLiteral("35260311222333000181550010000012341000012345");

// Fills just the key and the situation. The situation is read as UTF-8 because the texts used in
// this file may carry accents.
NFeStruct nota(const QString &chave, const char *situacao)
{
    NFeStruct n;
    n.chave = chave;
    n.situacao = QString::fromUtf8(situacao);
    return n;
}

// A complete set with no warning in `aviso`, so the chain gets as far as its calls. Tests that
// need an incomplete set or a live port change their own copy.
ParametrosEDoc parametros()
{
    ParametrosEDoc p;
    p.host = QStringLiteral("127.0.0.1");
    p.porta = QStringLiteral("8080");
    p.grupo = QStringLiteral("FRIGO");
    p.usuario = QStringLiteral("fiscal");
    p.senha = QStringLiteral("s3gr3d0");
    p.delimitador = QStringLiteral("|");
    p.cnpj = QStringLiteral("11222333000181");
    return p;
}

TEST(ChaveAcessoRegras, OnlyAKeyOfFortyFourDigitsIsLookedUp)
{
    // Spaces around the key are tolerated, spaces inside are not. The letter, quote and
    // inner-space cases are all still 44 characters long (20 + 1 + 23 for the space), so a check
    // of the length alone would let them through.
    const struct
    {
        QString chave;
        bool consultavel;
    } casos[] = {
        {kChave, true},
        {QStringLiteral("  ") + kChave + QStringLiteral(" "), true},
        {kChave.left(43), false},
        {kChave + QStringLiteral("1"), false},
        {kChave.left(43) + QStringLiteral("A"), false},
        {kChave.left(43) + QStringLiteral("'"), false},
        {kChave.left(20) + QStringLiteral(" ") + kChave.mid(21), false},
        {QString(), false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(chaveConsultavel(c.chave), c.consultavel) << c.chave.toStdString();
    // The trimmed key is placed as it is between the quotes of the condition, which is why a key
    // must pass the digit check first. The leading space belongs to the expected text.
    EXPECT_EQ(condicaoConsultaChave(QStringLiteral(" ") + kChave), QStringLiteral(" chave like '") + kChave + QStringLiteral("'"));
}

TEST(ChaveAcessoRegras, PeriodFollowsTheDatesTheInvoiceHas)
{
    // The period runs from the issue date to the entry date. Without an issue date it starts 15
    // days before the entry: 10/03/2026 gives 23/02/2026. Without an entry date the end falls back
    // to 30/12/1899 and the start to 15 days before that, and the issue date is ignored even when
    // given. Dates may also come as ISO text, and empty text counts as no date.
    const struct
    {
        QVariant entrada, emissao;
        const char *inicio, *fim;
    } casos[] = {
        {QDate(2026, 3, 20), QDate(2026, 3, 2), "02/03/2026", "20/03/2026"},
        {QDate(2026, 3, 20), QVariant(), "05/03/2026", "20/03/2026"},
        {QStringLiteral("2026-03-10"), QStringLiteral(""), "23/02/2026", "10/03/2026"},
        {QVariant(), QDate(2026, 3, 2), "15/12/1899", "30/12/1899"},
    };
    for (const auto &c : casos) {
        const auto [inicio, fim] = periodoConsultaChave(c.entrada, c.emissao);
        EXPECT_EQ(inicio, QLatin1String(c.inicio)) << c.inicio;
        EXPECT_EQ(fim, QLatin1String(c.fim)) << c.fim;
    }
}

TEST(ChaveAcessoRegras, AnswerOfTheSynchronisation)
{
    // 138 means more documents wherever it stands, so "137|138|" is not taken as finished. An
    // answer lacking the delimiter is an error even when it begins with 137. Of an EXCEPTION
    // answer just the part after the second comma is shown, and an unknown code is shown whole
    // with each delimiter turned into a line break. 656 is the one case that neither asks for a
    // new lookup nor shows the error icon.
    const struct
    {
        const char *resposta;
        const char *texto;
        CorRotulo cor;
        bool deNovo, erro;
    } casos[] = {
        {"138|ha mais|", "Existem mais documentos, por favor repita a operação.", CorRotulo::Vermelho, true, false},
        {"137|138|", "Existem mais documentos, por favor repita a operação.", CorRotulo::Vermelho, true, false},
        {"137|fim|", "Sincronismo OK. Não existem mais documentos para sincronizar.", CorRotulo::Azul, true, false},
        {"656|consumo|", "Consumo indevido, tente mais tarde.", CorRotulo::Vermelho, false, false},
        {"137 sem delimitador", "137 sem delimitador", CorRotulo::Vermelho, false, true},
        {"EXCEPTION,EspdAPIWebAuthenticationException,Usuario invalido", "Usuario invalido", CorRotulo::Vermelho, false, true},
        {"999|falha|geral", "999\rfalha\rgeral", CorRotulo::Vermelho, false, true},
    };
    for (const auto &c : casos) {
        const RespostaSincronizacao a = analisaRespostaSincronizacao(QString::fromUtf8(c.resposta), QStringLiteral("|"));
        EXPECT_EQ(a.texto, QString::fromUtf8(c.texto)) << c.resposta;
        EXPECT_EQ(a.cor, c.cor) << c.resposta;
        EXPECT_EQ(a.consultaDeNovo, c.deNovo) << c.resposta;
        EXPECT_EQ(a.iconeErro, c.erro) << c.resposta;
    }
}

TEST(ChaveAcessoRegras, OnlyACancelledOrUnknownKeyBlocksTheSave)
{
    // The comparison ignores spaces around the situation, as the padded entries of both lists
    // show.
    for (const char *s : {"CANCELADA", "NÃO LOCALIZADA", " CANCELADA "})
        EXPECT_TRUE(situacaoChaveImpedeGravacao(QString::fromUtf8(s))) << s;
    // "N" is what the chain stores for an authorised key. DENEGADA is in this list too: the chain
    // reports it with a message, while this rule lets the save go on.
    for (const char *s : {"N", "", " N ", "AUTORIZADA", "DENEGADA", "INUTILIZADA"})
        EXPECT_FALSE(situacaoChaveImpedeGravacao(QString::fromUtf8(s))) << s;
}

// The lookup chain over fake ports: what the service holds before and after a synchronisation, what the
// manager answers; the situation, the flag, the requests sent and the messages, worked out from the rules.
TEST(ChaveAcessoCadeia, LookupAndSynchronisation)
{
    // A second well-formed key. A row that carries it must not decide anything about the key being
    // checked.
    const QString outra = QStringLiteral("35260311222333000181550010000099991000099999");
    const struct
    {
        const char *titulo;
        QString chave;
        // The flag tells the chain that a synchronisation was already made. With 1 a missing key
        // is reported at once, without a request, and the flag returns to 0; with 0 a request is
        // sent first and the flag becomes 1. In the 138 case both happen in one run, so it ends at
        // 0 after one request and two lookups.
        int sincronizaAntes;
        NFeStructArray antes, depois;
        const char *resposta;
        const char *situacao;
        int sincronizaDepois, consultas, pedidos;
        // Messages are collected per row, in order. With a cancelled row followed by an authorised
        // one, the message of the first remains although the final situation is "N".
        QStringList mensagens;
    } casos[] = {
        {"authorised", kChave, 0, {nota(kChave, "AUTORIZADA")}, {}, "", "N", 0, 1, 0, {}},
        {"cancelled", kChave, 0, {nota(kChave, "CANCELADA")}, {}, "", "CANCELADA", 0, 1, 0,
         {QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra CANCELADA na SEFAZ! Por favor, verifique!")}},
        {"denied", kChave, 0, {nota(kChave, "DENEGADA")}, {}, "", "DENEGADA", 0, 1, 0,
         {QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra DENEGADA na SEFAZ! Por favor, verifique!")}},
        {"only another key", kChave, 0, {nota(outra, "CANCELADA")}, {}, "", "X", 0, 1, 0, {}},
        {"several rows: the last decides", kChave, 0, {nota(kChave, "CANCELADA"), nota(kChave, "AUTORIZADA")}, {}, "", "N", 0, 1, 0,
         {QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra CANCELADA na SEFAZ! Por favor, verifique!")}},
        {"found after 137", kChave, 0, {}, {nota(kChave, "AUTORIZADA")}, "137|ok|", "N", 1, 2, 1, {}},
        {"missing after 138", kChave, 0, {}, {}, "138|mais|", "NÃO LOCALIZADA", 0, 2, 1,
         {QStringLiteral("Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\rPor favor, informe a Data "
                         "de Entrada e Emissão da nota, verifique clicando no botão\r\"Sincronizar com SEFAZ\" e repita a operação! ")}},
        {"656: no second lookup", kChave, 0, {}, {}, "656|x|", "NÃO LOCALIZADA", 1, 1, 1, {}},
        {"already synchronised", kChave, 1, {}, {}, "", "NÃO LOCALIZADA", 0, 1, 0,
         {QStringLiteral("Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\rPor favor, informe a Data "
                         "de Entrada e Emissão da nota, verifique clicando no botão\r\"Sincronizar com SEFAZ\" e repita a operação! ")}},
        {"a quote in the key", kChave.left(43) + QStringLiteral("'"), 0, {nota(kChave, "CANCELADA")}, {}, "", "X", 0, 0, 0, {}},
    };
    // Counters, ports and input are rebuilt for each case, so no case sees the calls of another.
    for (const auto &c : casos) {
        int consultas = 0, pedidos = 0;
        QString condicao;
        PortasConsultaChave portas;
        portas.consulta = [&](const QString &, const QString &, const QString &, const QString &, int limite, const QString &where) {
            EXPECT_EQ(limite, 50);
            condicao = where;
            // The first lookup sees what the service held before the synchronisation, any later
            // one what it holds afterwards.
            return ++consultas == 1 ? c.antes : c.depois;
        };
        portas.sincroniza = [&](const QString &, const QByteArray &, const QByteArray &) {
            ++pedidos;
            return QString::fromUtf8(c.resposta);
        };
        EntradaConsultaChave e;
        e.chave = c.chave;
        e.dataEntrada = QDate(2026, 3, 20);
        e.parametros = parametros();
        e.sincronizaTecnoSpeed = c.sincronizaAntes;
        // "X" is a situation the chain never sets in these cases. Finding it again in the result
        // proves that the check left the earlier value alone, as with a foreign key or a key that
        // is not looked up.
        const ResultadoConsultaChave r = verificaChaveAcessoSefaz(e, portas, QStringLiteral("X"));
        EXPECT_TRUE(r.falha.isEmpty()) << c.titulo << r.falha.toStdString();
        EXPECT_EQ(r.erroChaveAcessoSefaz, QString::fromUtf8(c.situacao)) << c.titulo;
        EXPECT_EQ(r.sincronizaTecnoSpeed, c.sincronizaDepois) << c.titulo;
        EXPECT_EQ(consultas, c.consultas) << c.titulo;
        EXPECT_EQ(pedidos, c.pedidos) << c.titulo;
        QStringList mensagens;
        // The steps hold more than messages, so the other kinds are filtered out before comparing.
        for (const PassoConsulta &p : r.passos)
            if (p.tipo == PassoConsulta::Tipo::Mensagem)
                mensagens << p.texto;
        EXPECT_EQ(mensagens, c.mensagens) << c.titulo;
        // A key that fails the digit check causes no lookup, and the condition is then still
        // empty.
        if (consultas > 0) {
            EXPECT_EQ(condicao, QStringLiteral(" chave like '") + kChave + QStringLiteral("'")) << c.titulo;
        }
    }
}

TEST(ChaveAcessoCadeia, MissingParameterEndsTheCheckBeforeAnyCall)
{
    int chamadas = 0;
    PortasConsultaChave portas;
    // Takes any arguments, since the point is just that neither port is called.
    portas.consulta = [&](auto &&...) {
        ++chamadas;
        return NFeStructArray{};
    };
    portas.sincroniza = [&](auto &&...) {
        ++chamadas;
        return QString();
    };
    EntradaConsultaChave e;
    e.chave = kChave;
    e.parametros = parametros();
    // A warning is enough to stop the check, even though every other parameter is filled in. The
    // failure text is the general one about the host, while the last step carries this specific
    // warning.
    e.parametros.aviso = QStringLiteral("Atenção! Grupo não configurado!");
    // Both entry points must stop in the same way and hand back the situation they were given.
    for (bool sincronizacao : {false, true}) {
        const ResultadoConsultaChave r = sincronizacao ? sincronizaDocumentosSefaz(e, portas, QStringLiteral("N"))
                                                       : verificaChaveAcessoSefaz(e, portas, QStringLiteral("N"));
        EXPECT_EQ(r.falha, QStringLiteral("Atenção! Host não configurado para CNPJ 11222333000181"));
        // Must be an ASSERT, because last() may not be called on an empty list.
        ASSERT_FALSE(r.passos.isEmpty());
        EXPECT_EQ(r.passos.last().texto, QStringLiteral("Atenção! Grupo não configurado!"));
        EXPECT_EQ(r.erroChaveAcessoSefaz, QStringLiteral("N"));
    }
    EXPECT_EQ(chamadas, 0);
}

// The real ports against the two loopback stand-ins: the request the manager receives is the golden one,
// and a manager that never answers ends the check with a clear error within the time-out.
TEST(ChaveAcessoStandins, SynchronisationRequestAndSilentServer)
{
    standins::TvqStandin tvq;
    ASSERT_TRUE(tvq.listen());
    standins::SincronizacaoDfeStandin gerenciador;
    ASSERT_TRUE(gerenciador.listen());
    // The service knows the key only once the manager has been asked. The first lookup therefore
    // finds nothing, one request goes out, and the second lookup finds the key authorised: two
    // calls and one request.
    gerenciador.setAoSincronizar([&] { tvq.setNotas({nota(kChave, "AUTORIZADA")}); });
    EntradaConsultaChave e;
    e.chave = kChave;
    e.dataEntrada = QDate(2026, 3, 20);
    e.dataEmissao = QDate(2026, 3, 2);
    e.parametros = parametros();
    // The port is known only after listen(), so it replaces the fixed one here.
    e.parametros.porta = QString::number(gerenciador.porta());
    const PortasConsultaChave portas = portasConsultaChave(2000, tvq.soapUrl());
    const ResultadoConsultaChave r = verificaChaveAcessoSefaz(e, portas, QStringLiteral("N"));
    EXPECT_TRUE(r.falha.isEmpty()) << r.falha.toStdString();
    EXPECT_EQ(r.erroChaveAcessoSefaz, QStringLiteral("N"));
    ASSERT_EQ(tvq.calls().size(), 2);
    EXPECT_EQ(tvq.calls().at(0).arg(QStringLiteral("datainicial")).toString(), QStringLiteral("02/03/2026"));
    EXPECT_EQ(tvq.calls().at(0).arg(QStringLiteral("cnpj")).toString(), QStringLiteral("11222333000181"));
    ASSERT_EQ(gerenciador.requisicoes().size(), 1);
    const standins::RecordedRequest pedido = gerenciador.requisicoes().at(0);
    // Rebuilds the request in the layout of the golden file: method and path, three chosen
    // headers, a blank line, the body and a final line break. The comparison is byte for byte.
    // Headers such as Host stay out because they depend on the port.
    QByteArray recebido = pedido.method + ' ' + pedido.path + '\n';
    for (const char *h : {"cookie", "content-type", "accept"})
        recebido += QByteArray(h) + ": " + pedido.header(h) + '\n';
    recebido += '\n' + pedido.body + '\n';
    QFile golden(QStringLiteral(KORVA_TEST_DATA_DIR "/sincronizacao_envia.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(recebido, golden.readAll());

    // A redirect is not followed, so the cookie never reaches another host: it fails as an error status does.
    gerenciador.setStatusForcado(302);
    const ResultadoConsultaChave desviado = sincronizaDocumentosSefaz(e, portas, QStringLiteral("N"));
    EXPECT_TRUE(desviado.falha.contains(QStringLiteral("HTTP 302"))) << desviado.falha.toStdString();
    gerenciador.setStatusForcado(0);

    tvq.setNotas({});
    gerenciador.setSemResposta(true);
    QElapsedTimer relogio;
    relogio.start();
    const ResultadoConsultaChave calado = sincronizaDocumentosSefaz(e, portasConsultaChave(700, tvq.soapUrl()), QStringLiteral("N"));
    // The limit is well above the 700 ms time-out to allow for a slow machine, yet low enough to
    // show that the wait does end.
    EXPECT_LT(relogio.elapsed(), 3000);
    EXPECT_TRUE(calado.falha.contains(QStringLiteral("não respondeu"))) << calado.falha.toStdString();
    EXPECT_FALSE(calado.falha.contains(QStringLiteral("s3gr3d0")));
    // A failed synchronisation does not keep the "N" passed in. It leaves a situation that blocks
    // the save.
    EXPECT_EQ(calado.erroChaveAcessoSefaz, QStringLiteral("NÃO LOCALIZADA"));

    // A silent XML database service ends the lookup the same way, also when the check runs in a thread of its own.
    tvq.setMode(standins::TvqStandin::Mode::Hang);
    ResultadoConsultaChave emThread;
    relogio.restart();
    // The thread works on locals of this test by reference, so it must end before they go out of
    // scope. The result is read only after wait(), which is why it needs no lock.
    std::unique_ptr<QThread> t(QThread::create([&] { emThread = verificaChaveAcessoSefaz(e, portasConsultaChave(700, tvq.soapUrl()), QStringLiteral("N")); }));
    t->start();
    // Keeps the events of the main thread running while the check waits, for at most 5 seconds.
    // The wait() below is still needed, since the loop may also end by time and a running QThread
    // must not be deleted.
    while (!t->isFinished() && relogio.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t->wait();
    EXPECT_LT(relogio.elapsed(), 3000);
    EXPECT_FALSE(emThread.falha.isEmpty());
    // A lookup that got no answer does not count as made.
    EXPECT_FALSE(emThread.consultou);
}

// --- With the database -----------------------------------------------------------------------------------

class ChaveAcessoBanco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        c = banco.connection.get();
        // Company 1 has its CNPJ with punctuation, and the parameters are expected to give it back
        // as digits only. Company 3, used further down, is left out on purpose of the tests that
        // ask for it.
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGO', '11.222.333/0001-81', 'SC')"));
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (2, 'FRIGO 2', '11222333000262', 'SC')"));
    }
    test::FreshDatabase banco;
    // Borrowed from `banco`, which owns the connection and must outlive every use of this pointer.
    db::Connection *c = nullptr;
};

TEST_F(ChaveAcessoBanco, ServerParametersAndTheirWarnings)
{
    c->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA, EDOC_DELIMITADOR) "
                              "VALUES (1, 'https://gerenciador', 8443, 'G', 'u', 'p', '|')"));
    const ParametrosEDoc p = carregaParametrosEDoc(*c, 1);
    EXPECT_TRUE(p.completo());
    EXPECT_EQ(p.cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(p.endereco(), QStringLiteral("https://gerenciador:8443"));
    EXPECT_EQ(p.cookie(), QByteArray("ManagerAPIWeb=cnpj=11222333000181&grupo=G&usuario=u&senha=p;"));
    // Missing ones: the last warning stays; a company without a row misses them all.
    c->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, EDOC_DELIMITADOR) VALUES (2, 'h', 1, NULL, '|')"));
    // This row lacks group, user and password. Each missing value overwrites the warning before
    // it, so the password's is the one left; for company 3 the delimiter, checked later still, has
    // the last word.
    EXPECT_EQ(carregaParametrosEDoc(*c, 2).aviso, QStringLiteral("Atenção! Senha não configurada!"));
    EXPECT_EQ(carregaParametrosEDoc(*c, 2).endereco(), QStringLiteral("http://h:1"));
    EXPECT_EQ(carregaParametrosEDoc(*c, 3).aviso, QStringLiteral("Atenção! Delimitador não configurado!"));
}

TEST_F(ChaveAcessoBanco, KeyEditAndCheckPanel)
{
    c->execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (1, '55', 'NF-e', 1)"));
    c->execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (2, '01', 'NF', 0)"));
    // The key can be edited only for a model marked as electronic and with the last argument 0. An
    // unknown model and a null one count as not electronic.
    EXPECT_TRUE(chaveAcessoEditavel(*c, 1, 0));
    EXPECT_FALSE(chaveAcessoEditavel(*c, 1, 1));
    EXPECT_FALSE(chaveAcessoEditavel(*c, 2, 0));
    EXPECT_FALSE(chaveAcessoEditavel(*c, 99, 0));
    EXPECT_FALSE(chaveAcessoEditavel(*c, QVariant(), 0));
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, CONSULTA_CHAVE_ACESSO_SEFAZ) VALUES (1, 1)"));
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, CONSULTA_CHAVE_ACESSO_SEFAZ) VALUES (2, 0)"));
    // Needs both model 55 and the company's parameter set to 1. A company without a parameter row,
    // such as 3, has the check off.
    EXPECT_TRUE(consultaChaveAcessoAtiva(*c, QStringLiteral("55"), 1));
    EXPECT_FALSE(consultaChaveAcessoAtiva(*c, QStringLiteral("57"), 1));
    EXPECT_FALSE(consultaChaveAcessoAtiva(*c, QStringLiteral("55"), 2));
    EXPECT_FALSE(consultaChaveAcessoAtiva(*c, QStringLiteral("55"), 3));
}

TEST_F(ChaveAcessoBanco, SituationOfTheInvoicesOwnDocument)
{
    c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO) VALUES (7, 'A')"));
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, ID_NOTA_FISCAL) VALUES (1, 1, 7)"));
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (2, 1)"));
    EXPECT_EQ(retornaSituacaoNfe(*c, 1), QStringLiteral("A"));
    // An invoice without a linked document yields "D" instead of an empty text.
    EXPECT_EQ(retornaSituacaoNfe(*c, 2), QStringLiteral("D"));
}

} // namespace
