// The service invoices sent to the document-manager stand-in as the console sends them: the batch of RPS with an
// RPS the server already holds, the resolve by integration id and then by number and series, the discard, the
// e-mail in the whole-body form, and the key entered by hand; the readers of the NFS-e answer lines.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_server/core/EnvioNFSe.h"
#include "fiscal_services/core/ChaveNFSeManual.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/NFSeTeste.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

using namespace korva;
using namespace korva::edoc_server;
using korva::edoc_manager::NFeSelecionada;
using korva::standins::DesfechoGerenciador;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

const QColor VerdeNFSe(0, 128, 0);
// The cookie's CNPJ of the suite's client: the company's tax number in every NFS-e request.
const QString kCnpjNFSe = QStringLiteral("11222333000181");

// --- the readers, without a server

TEST(RetornoNFSeLeitura, FieldsInTheOrderOfTheConsultation)
{
    // nprotocolo, idintegracao, motivo, situacao, envemail, email, dtCancelamento, dtAutorizacao, nrps, serie, nprotcanc
    const edoc::TRetornoManager r = lerRetornoNFSe(
        QStringLiteral("ABCD-XYZW|41|Autorizado o uso da NFS-e|AUTORIZADA|1|contas@cliente.com.br|02/12/2026 11:00:00|14/12/2026 10:05:00|1501|1|77"),
        QStringLiteral("|"));
    EXPECT_EQ(r.protocolo, QStringLiteral("ABCD-XYZW"));
    EXPECT_EQ(r.id_documento, 41);
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Autorizado o uso da NFS-e"));
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(r.descricaoSituacao, QStringLiteral("A"));
    EXPECT_EQ(r.eMailEnviado, QStringLiteral("1"));
    EXPECT_EQ(r.destinatariosEmail, QStringLiteral("contas@cliente.com.br"));
    EXPECT_EQ(r.dataCancelamento, QStringLiteral("02/12/2026 11:00:00"));
    EXPECT_EQ(r.dataAutorizacao, QStringLiteral("14/12/2026 10:05:00"));
    EXPECT_EQ(r.numero_documento, QStringLiteral("1501"));
    EXPECT_EQ(r.serie_documento, QStringLiteral("1"));
    EXPECT_EQ(r.protocoloCancelamento, QStringLiteral("77"));

    const struct
    {
        const char *palavra, *motivo, *situacao, *descricao;
    } casos[] = {
        {"AUTORIZADA", "ok", "A", "ok"},     {"cancelada", "", "C", "C"},       {"DENEGADA", "x", "G", "x"},
        {"REJEITADA", "E160", "D", "E160"},  {"REGISTRADA", "", "D", "D"},      {"PENDENTE", "", "D", "D"},
        {"ENVIADA", "", "P", "P"},           {"RECEBIDA", "", "P", "P"},        {"OUTRA", "", "OUTRA", "OUTRA"},
    };
    for (const auto &k : casos) {
        const edoc::TRetornoManager s =
            lerRetornoNFSe(QStringLiteral("p|7|%1|%2|0||||9|1|").arg(QString::fromLatin1(k.motivo), QString::fromLatin1(k.palavra)), QStringLiteral("|"));
        EXPECT_EQ(s.situacao, QString::fromLatin1(k.situacao)) << k.palavra;
        EXPECT_EQ(s.descricaoRetorno, QString::fromLatin1(k.descricao)) << k.palavra;
    }
    // Another delimiter; an integration id that is no number is an error of the line.
    EXPECT_EQ(lerRetornoNFSe(QStringLiteral("p;8;m;AUTORIZADA"), QStringLiteral(";")).id_documento, 8);
    EXPECT_THROW(lerRetornoNFSe(QStringLiteral("p|RPS8|m|AUTORIZADA"), QStringLiteral("|")), core::Error);
}

TEST(RetornoNFSeLeitura, AlreadyExistsAnswerAndNotFound)
{
    QString numero, serie;
    ASSERT_TRUE(rpsJaExistente(QString::fromUtf8("EXCEPTION|EspdManNFSeJaExiste|Já existe uma NFS-e com rps(123) e série(1)."), numero, serie));
    EXPECT_EQ(numero, QStringLiteral("123"));
    EXPECT_EQ(serie, QStringLiteral("1"));
    // The series is the one after the number, not another parenthesis before it.
    ASSERT_TRUE(rpsJaExistente(QString::fromUtf8("(x) RPS(77 ) na série( A1)"), numero, serie));
    EXPECT_EQ(numero, QStringLiteral("77"));
    EXPECT_EQ(serie, QStringLiteral("A1"));
    EXPECT_FALSE(rpsJaExistente(QStringLiteral("EXCEPTION|EspdManNFSeJaExiste|sem número"), numero, serie));

    EXPECT_FALSE(nfseEncontrada(QStringLiteral("Nenhum registro foi encontrado")));
    EXPECT_FALSE(nfseEncontrada(QStringLiteral("NENHUM")));
    EXPECT_TRUE(nfseEncontrada(QStringLiteral("1|41|ok|AUTORIZADA")));
}

TEST(RetornoNFSeLeitura, EmailRefusalOfTheSelection)
{
    const auto nota = [](const char *numero, const char *situacao) {
        NFeSelecionada n;
        n.numeroDocumento = QString::fromLatin1(numero);
        n.situacao = QString::fromLatin1(situacao);
        return n;
    };
    EXPECT_EQ(recusaEmailNFSe({nota("10", "A"), nota("11", "D"), nota("12", "C"), nota("13", "P")}),
              QString::fromUtf8("Para a(s) NFSe(s) 11,13 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de NFSes "
                                "Autorizadas ou Canceladas! "));
    EXPECT_EQ(recusaEmailNFSe({}), QString::fromUtf8("Atenção! Selecione uma NFS-e para prosseguir! "));
    EXPECT_EQ(recusaEmailNFSe({nota("10", "A"), nota("12", "C")}), QString());
}

// --- against the stand-in, on a seeded database

class EnvioNFSeServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        banco = test::freshDatabase();
        test::empresaNFSe(c(), QStringLiteral("SAO PAULO"));
        test::emailsEntidade(c(), 501, {QStringLiteral("contas@cliente.com.br"), QStringLiteral("fiscal@cliente.com.br")}, 1);
        test::configuraClienteTeste(cliente, standin.porta());
    }

    db::Connection &c() { return *banco.connection; }

    EnvioNFSe envio(EnvioNFSe::PedeChave pedeChave = {})
    {
        return EnvioNFSe(c(), cliente, 1, QString(), [this](const QString &t, const QColor &cor) { log.append({t, cor}); }, std::move(pedeChave));
    }

    static NFeSelecionada nota(int id, int numero, const char *situacao)
    {
        NFeSelecionada n;
        n.idNotaFiscal = id;
        n.numeroDocumento = QString::number(numero);
        n.serie = QStringLiteral("1");
        n.situacao = QString::fromLatin1(situacao);
        n.codigoEmpresa = 1;
        return n;
    }

    // An RPS the server took earlier, outside this send (its integration id `idIntegracao`).
    void rpsNoServidor(int numero, const QString &idIntegracao)
    {
        const QStringList lote{QStringLiteral("formato=tx2"), QStringLiteral("padrao=TecnoNFSe"), QStringLiteral("nomecidade=SAO PAULO"),
                               QStringLiteral("INCLUIRRPS"), QStringLiteral("NumeroRps=%1").arg(numero), QStringLiteral("SerieRps=1"),
                               QStringLiteral("idIntegracao=") + idIntegracao, QStringLiteral("SALVARRPS")};
        const QString r =
            cliente.post(QStringLiteral("nfse/envia"), {QStringLiteral("arquivo=") + QString::fromLatin1(QUrl::toPercentEncoding(lote.join(QStringLiteral("\r\n"))))});
        ASSERT_FALSE(r.contains(QLatin1String("EXCEPTION"))) << r.toStdString();
    }

    QVariant campo(int id, const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID").arg(QLatin1String(coluna)),
                          db::Params{}.set(QStringLiteral("ID"), id, db::ParamType::Integer));
    }
    QString situacao(int id) { return campo(id, "SITUACAO").toString(); }
    QStringList textos() const
    {
        QStringList t;
        for (const auto &[texto, cor] : log)
            t << texto;
        return t;
    }
    QColor cor(const QString &texto) const
    {
        for (const auto &[t, k] : log)
            if (t == texto)
                return k;
        return {};
    }
    // The requests of a path, in order.
    QList<standins::RecordedRequest> pedidos(const char *caminho) const
    {
        QList<standins::RecordedRequest> out;
        for (const auto &r : standin.requisicoes())
            if (r.urlPath().endsWith(QLatin1String(caminho)))
                out << r;
        return out;
    }

    GerenciadorDocumentosStandin standin;
    edoc_manager::ClienteManager cliente;
    test::FreshDatabase banco;
    QList<std::pair<QString, QColor>> log;
};

TEST_F(EnvioNFSeServidor, BatchOfTwoWhereOneIsAlreadyOnTheServer)
{
    test::notaServico(c(), 41, 1501);
    test::notaServico(c(), 42, 1502);
    // RPS 1502 reached the server before (its answer never came back) and was authorised there.
    rpsNoServidor(1502, QStringLiteral("42"));
    QList<NFeSelecionada> selecao{nota(41, 1501, "D"), nota(42, 1502, "D")};
    envio().enviarLoteNFSe(selecao);

    const auto envios = pedidos("nfse/envia");
    ASSERT_EQ(envios.size(), 2);
    const QString lote = QUrl::fromPercentEncoding(envios.last().body.mid(envios.last().body.indexOf('=') + 1));
    EXPECT_TRUE(lote.startsWith(QStringLiteral("formato=tx2\r\npadrao=TecnoNFSe\r\nnomecidade=SAO PAULO\r\nINCLUIRRPS\r\nNUMERORPS=1501\r\n")))
        << lote.toStdString();
    EXPECT_EQ(lote.count(QStringLiteral("INCLUIRRPS")), 2);

    // The RPS already there is looked up by the number and series its answer names, with the company's CNPJ.
    bool porRps = false;
    for (const auto &r : pedidos("nfse/consulta"))
        porRps |= r.query().query(QUrl::FullyDecoded).contains(QStringLiteral("Filtro=cnpj=") + kCnpjNFSe + QStringLiteral("+and+nrps=1502+and+serie=1"));
    EXPECT_TRUE(porRps);
    // The new one is resolved in the company's own town, never a town written in the module.
    const auto resolves = pedidos("nfse/resolve");
    ASSERT_EQ(resolves.size(), 1);
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(resolves.first().body)).queryItemValue(QStringLiteral("NomeCidade"), QUrl::FullyDecoded),
              QStringLiteral("SAO PAULO"));

    EXPECT_EQ(situacao(41), QStringLiteral("A"));
    EXPECT_EQ(situacao(42), QStringLiteral("A"));
    for (int id : {41, 42}) {
        EXPECT_FALSE(campo(id, "NUMERO_PROTOCOLO").toString().isEmpty()) << id;
        EXPECT_TRUE(campo(id, "DATA_AUTORIZACAO").toDateTime().isValid()) << id;
    }
    EXPECT_EQ(standin.documentos().size(), 2) << "the RPS already there is not taken twice";
    const QStringList t = textos();
    EXPECT_EQ(t.mid(0, 3), (QStringList{QStringLiteral("Montando lote de envio NFSe..."), QStringLiteral("NFSe 1501 adicionada ao lote."),
                                        QStringLiteral("NFSe 1502 adicionada ao lote.")}));
    EXPECT_TRUE(t.contains(QStringLiteral("NFS-e: 1501 : Autorizado o uso da NFS-e"))) << t.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("NFS-e: 1502 : Autorizado o uso da NFS-e")));
    EXPECT_EQ(cor(QStringLiteral("NFS-e: 1502 : Autorizado o uso da NFS-e")), VerdeNFSe);
}

TEST_F(EnvioNFSeServidor, ResolveFindsOnTheSecondAttemptOrSendsBackToTyping)
{
    test::notaServico(c(), 45, 1505, "P");
    test::notaServico(c(), 46, 1506, "P");
    // RPS 1505 is on the server under another integration id; 1506 is not there at all.
    rpsNoServidor(1505, QStringLiteral("9999"));
    envio().resolverNotasNFSe({nota(45, 1505, "P"), nota(46, 1506, "P")});

    EXPECT_EQ(situacao(45), QStringLiteral("A"));
    EXPECT_EQ(situacao(46), QStringLiteral("D"));
    const QStringList esperado{QStringLiteral("Resolvendo..."),
                               QStringLiteral("NFSe 1505"),
                               QStringLiteral("Consultando primeira tentativa..."),
                               QString::fromUtf8("  NFSe não localizada..."),
                               QStringLiteral("Consultando segunda tentativa......"),
                               QStringLiteral("Resolvendo NFSe..."),
                               QStringLiteral("NFS-e: 1505 : Autorizado o uso da NFS-e"),
                               QStringLiteral("NFSe 1506"),
                               QStringLiteral("Consultando primeira tentativa..."),
                               QString::fromUtf8("  NFSe não localizada..."),
                               QStringLiteral("Consultando segunda tentativa......"),
                               QString::fromUtf8("  NFSe não localizada, envie-a novamente...")};
    EXPECT_EQ(textos(), esperado);
}

TEST_F(EnvioNFSeServidor, RejectedRpsIsDiscardedAtTheServerAndTheInvoiceIsTypedAgain)
{
    test::notaServico(c(), 47, 1507);
    standin.programaCnpj(kCnpjNFSe, DesfechoGerenciador::rejeita(QStringLiteral("E160"), QStringLiteral("Inscricao municipal do tomador invalida")));
    QList<NFeSelecionada> selecao{nota(47, 1507, "D")};
    envio().enviarLoteNFSe(selecao);

    EXPECT_EQ(situacao(47), QStringLiteral("D"));
    EXPECT_TRUE(standin.documentos().isEmpty()) << "the RPS was withdrawn";
    const auto descartes = pedidos("nfse/descarta");
    ASSERT_EQ(descartes.size(), 1);
    const QUrlQuery corpo(QString::fromLatin1(descartes.first().body));
    EXPECT_EQ(corpo.queryItemValue(QStringLiteral("NomeCidade"), QUrl::FullyDecoded), QStringLiteral("SAO PAULO"));
    EXPECT_FALSE(corpo.queryItemValue(QStringLiteral("handle")).isEmpty());
    const QString linha = QStringLiteral("NFS-e: 1507 : Código   Inscricao municipal do tomador invalida");
    EXPECT_TRUE(textos().contains(linha)) << textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cor(linha), QColor(Qt::red));

    // An RPS the server does not hold cannot be discarded: the server's CNPJ and integration id in the message.
    try {
        envio().descartarNFSe(99);
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Problemas ao descartar NFse do Manager e-Doc!NFSe não encontrada no Manager e-Doc! CNPJ ") + kCnpjNFSe +
                                   QString::fromUtf8("Código Integração: 99"));
    }
}

TEST_F(EnvioNFSeServidor, EmailPostedAsOneEncodedBodyPerBillingAddress)
{
    test::notaServico(c(), 41, 1501);
    QList<NFeSelecionada> selecao{nota(41, 1501, "D")};
    envio().enviarLoteNFSe(selecao);
    ASSERT_EQ(situacao(41), QStringLiteral("A"));
    log.clear();
    envio().enviarEmailNFSe(41, QStringLiteral("MERCADO CENTRAL LTDA"), QStringLiteral("1501"), 501);

    const auto emails = standin.emails();
    ASSERT_EQ(emails.size(), 2);
    EXPECT_EQ(emails[0].para, QStringLiteral("contas@cliente.com.br"));
    EXPECT_EQ(emails[1].para, QStringLiteral("fiscal@cliente.com.br"));
    EXPECT_EQ(emails[0].documento, emails[1].documento) << "the same handle";
    EXPECT_EQ(emails[0].assunto, QString::fromUtf8("Envio de Nota de Serviço Eletronica - 1501"));
    EXPECT_EQ(emails[0].texto, QStringLiteral("Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero documento: 1501"));
    const auto posts = pedidos("nfse/email");
    ASSERT_EQ(posts.size(), 2);
    // The whole list of lines percent-encoded as one text: no bare "=" or "&" in the body.
    EXPECT_FALSE(posts[0].body.contains('=')) << posts[0].body.toStdString();
    EXPECT_FALSE(posts[0].body.contains('&'));
    const QStringList linhas = QUrl::fromPercentEncoding(posts[0].body).split(QStringLiteral("\r\n"));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("EmailTomador=contas@cliente.com.br"), QStringLiteral("Handle=") + emails[0].documento,
                                   QStringLiteral("CNPJ=") + kCnpjNFSe, QStringLiteral("NomeCidade=SAO PAULO"),
                                   QString::fromUtf8("Assunto=Envio de Nota de Serviço Eletronica - 1501"),
                                   QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero documento: 1501")}));
    const QString ok = QString::fromUtf8("E-mail enviado com sucesso para fiscal@cliente.com.br! Nota: 1501 ! Destinatário :MERCADO CENTRAL LTDA");
    EXPECT_EQ(cor(ok), VerdeNFSe) << textos().join(QLatin1Char('\n')).toStdString();

    // A recipient without a billing address: the red line and no request.
    log.clear();
    envio().enviarEmailNFSe(41, QStringLiteral("SEM EMAIL"), QStringLiteral("1501"), 999);
    const QString falta = QString::fromUtf8("Não existe email cadastrado para destinatário: SEM EMAIL, nota :1501");
    EXPECT_EQ(cor(falta), QColor(Qt::red));
    EXPECT_EQ(pedidos("nfse/email").size(), 2);
}

TEST_F(EnvioNFSeServidor, KeyEnteredByHandForARejectedRpsAuthorisesIt)
{
    test::notaServico(c(), 48, 1508);
    standin.programaCnpj(kCnpjNFSe, DesfechoGerenciador::rejeita(QStringLiteral("E999"), QStringLiteral("Prefeitura nao retornou a chave")));
    QStringList pedidas;
    const auto pedeChave = [&](const QString &numero, const QString &serie) {
        pedidas << numero + QLatin1Char('/') + serie;
        standin.limpaProgramacao();
        return fiscal_services::aplicarChaveNFSe(c(), cliente, numero, QStringLiteral("abcd-xyzw"), QStringLiteral("SUPERVISOR")).alterados == 1;
    };
    QList<NFeSelecionada> selecao{nota(48, 1508, "D")};
    envio(pedeChave).enviarLoteNFSe(selecao);

    EXPECT_EQ(pedidas, QStringList{QStringLiteral("1508/1")}) << "asked for the RPS of its own answer";
    EXPECT_EQ(situacao(48), QStringLiteral("A"));
    const QString protocolo = QStringLiteral("ABCD-XYZW_") + c().serverDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral(" 00:00:00_1_2705101");
    EXPECT_EQ(campo(48, "NUMERO_PROTOCOLO").toString(), protocolo);
    const auto rps = standin.documentos();
    ASSERT_EQ(rps.size(), 1);
    EXPECT_EQ(rps[0].protocolo, protocolo);
    EXPECT_EQ(rps[0].chaveManual, QStringLiteral("ABCD-XYZW"));
    // The use is in the return log, with the supervisor.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT OBSERVACAO FROM KORVA.LOG_KORVA WHERE FORM = 'F_eDocSetaChaveNFSe'")).toString(),
              QStringLiteral("RPS 1508, chave ABCD-XYZW, confirmada pelo supervisor SUPERVISOR"));
    // A second key for the same RPS finds nothing rejected: reported, nothing changed.
    const auto outra = fiscal_services::aplicarChaveNFSe(c(), cliente, QStringLiteral("1508"), QStringLiteral("EFGH-IJKL"), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(outra.alterados, 0);
    EXPECT_EQ(standin.documentos().at(0).chaveManual, QStringLiteral("ABCD-XYZW"));
}


// --- the answer lines of a batch, edge cases

// The server reports an RPS of the batch as existing already: the RPS is looked up by the number and series its
// message names, with the company's CNPJ, and that consultation is what the invoice gets.
TEST_F(EnvioNFSeServidor, AlreadyExistingRpsIsLookedUpByTheNumberAndSeriesItsAnswerNames)
{
    const QString consulta =
        envio().tratarNFSeJaExistente(QString::fromUtf8("EXCEPTION|EspdManNFSeJaExiste|Já existe uma NFS-e com rps(123) e série(1)."));
    const auto consultas = pedidos("nfse/consulta");
    ASSERT_EQ(consultas.size(), 1);
    const QString filtro = consultas.first().query().query(QUrl::FullyDecoded);
    EXPECT_TRUE(filtro.contains(QStringLiteral("Visao=TspdNFSe&Filtro=cnpj=") + kCnpjNFSe + QStringLiteral("+and+nrps=123+and+serie=1")))
        << filtro.toStdString();
    EXPECT_TRUE(filtro.startsWith(QStringLiteral("Campos=") + CamposNFSe)) << filtro.toStdString();
    // The server holds no such RPS: its "not found" answer is the line.
    EXPECT_FALSE(nfseEncontrada(consulta)) << consulta.toStdString();
}

// An answer line that starts with the delimiter carries no handle: the processing of the answer ends there, nothing
// is resolved and the invoices stay in P for the next resolve.
TEST_F(EnvioNFSeServidor, AnswerLineStartingWithTheDelimiterEndsTheProcessing)
{
    test::notaServico(c(), 43, 1503);
    test::notaServico(c(), 44, 1504);
    standin.programaCaminho(QStringLiteral("nfse/envia"), DesfechoGerenciador::rejeita(QStringLiteral("E01"), QStringLiteral("Lote recusado")));
    QList<NFeSelecionada> selecao{nota(43, 1503, "D"), nota(44, 1504, "D")};
    envio().enviarLoteNFSe(selecao);

    ASSERT_EQ(pedidos("nfse/envia").size(), 1);
    EXPECT_TRUE(pedidos("nfse/resolve").isEmpty());
    EXPECT_TRUE(pedidos("nfse/consulta").isEmpty());
    EXPECT_EQ(situacao(43), QStringLiteral("P"));
    EXPECT_EQ(situacao(44), QStringLiteral("P"));
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Montando lote de envio NFSe..."), QStringLiteral("NFSe 1503 adicionada ao lote."),
                                     QStringLiteral("NFSe 1504 adicionada ao lote."), QStringLiteral("Enviando Lote...aguardando retorno...")}));
}

} // namespace
