/*
 * Drives cancellations and XML or PDF exports through a database connection and the manager's HTTP
 * client. A cancellation runs in steps whose order matters: read the row, check it, take the
 * operator's answers from respostas, hold the document in P, open a transaction, cancel in the
 * database, ask the server, then commit or roll back. Because P is committed beforehand, a
 * rollback leaves the document in P, and a separate short transaction returns it to A when the
 * server still keeps it authorised. Exports settle the target file name before contacting the
 * server. Progress goes through log, warnings and error boxes through optional callbacks.
 */
#include "edoc_server/core/AcoesSelecao.h"

#include "edoc_manager/core/SituacaoCTe.h"
#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/EnvioNFSe.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/core/EnvioNFe.h"
#include "edoc_server/core/SituacaoCTe.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace korva::edoc_server {

namespace em = korva::edoc_manager;

namespace {

// Colour of the lines that report success, and of the blank line logged before a result, whether
// good or bad.
const QColor kVerde(0, 128, 0);

QString codifica(const QString &valor)
{
    // Percent-encoding yields plain ASCII, so the Latin-1 conversion loses nothing. "São Paulo"
    // becomes "S%C3%A3o%20Paulo". An "&" inside a value becomes "%26" and so cannot split one
    // field into two.
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

// The field list posted as one percent-encoded text (its lines joined by CR LF).
QByteArray listaCodificada(const QStringList &linhas)
{
    // The join comes before the encoding, so the separators and the equals signs are encoded along
    // with the values: NInicial=15 followed by NFinal=15 gives "NInicial%3D15%0D%0ANFinal%3D15".
    return QUrl::toPercentEncoding(linhas.join(QStringLiteral("\r\n")));
}

// The NF-e's cancellation row (Q_cancelamento): situation, stored justification, the cancellation date
// (the stored one, else the database server's now).
struct LinhaCancelamento
{
    // False when the query found no row. The situation is then empty too, so the callers' test for
    // A refuses a missing document without a check of its own.
    bool existe = false;
    QString situacao, chave;
    QDateTime data;
    // CT-e: the issuer's tax number, the state's time zone and whether its category is issued outside the system.
    QString cnpj, fuso;
    bool foraSistema = false;
};

// The row's situation, key and cancellation date (the stored one, else the database server's now).
LinhaCancelamento leCancelamento(db::Connection &c, const db::ResultSet &r)
{
    // Shared by the NF-e and the CT-e, so both queries must return SITUACAO, CHAVE_ACESSO and
    // DATA_CANCELAMENTO under these names.
    LinhaCancelamento l;
    if (r.isEmpty())
        return l;
    l.existe = true;
    l.situacao = r.value(0, QStringLiteral("SITUACAO")).toString().trimmed();
    l.chave = r.value(0, QStringLiteral("CHAVE_ACESSO")).toString().trimmed();
    l.data = r.value(0, QStringLiteral("DATA_CANCELAMENTO")).toDateTime();
    // The clock read is the database server's, not the workstation's, and it is made just when the
    // row has no valid date.
    if (!l.data.isValid())
        l.data = c.serverDateTime();
    return l;
}

LinhaCancelamento leCancelamentoNFe(db::Connection &c, double idNota)
{
    // Fills the common fields alone; cnpj, fuso and foraSistema keep their defaults for an NF-e.
    return leCancelamento(c, c.query(QStringLiteral("SELECT SITUACAO, CHAVE_ACESSO, DATA_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                                     db::Params{}.set(QStringLiteral("ID"), idNota, db::ParamType::Float)));
}

LinhaCancelamento leCancelamentoCTe(db::Connection &c, double idCte)
{
    // The outer joins keep the CT-e's row even when its company, state or category is missing.
    // COALESCE makes a CT-e without a category count as issued inside the system, so its
    // cancellation goes to the server.
    const QString sql = QStringLiteral(
        "SELECT C.SITUACAO, C.CHAVE_ACESSO, C.DATA_CANCELAMENTO, KORVA.SO_NUMERO(E.CGC) CNPJ, U.FUSO_HORARIO, "
        "       COALESCE(G.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) FORA_SISTEMA "
        "  FROM KORVA_FIS.CTE C LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
        "  LEFT JOIN KORVA_MAT.ESTADO U ON U.UF = E.UF "
        "  LEFT JOIN KORVA_FIS.CATEGORIA_CTE G ON G.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE "
        " WHERE C.ID_CTE = :ID");
    const db::ResultSet r = c.query(sql, db::Params{}.set(QStringLiteral("ID"), idCte, db::ParamType::Float));
    LinhaCancelamento l = leCancelamento(c, r);
    // With no row there is nothing to read the additional columns from.
    if (!l.existe)
        return l;
    // The issuer's tax number, the time zone of its state (Brasília's when it has none), the category.
    l.cnpj = r.value(0, QStringLiteral("CNPJ")).toString();
    l.fuso = r.value(0, QStringLiteral("FUSO_HORARIO")).toString().trimmed();
    if (l.fuso.isEmpty())
        l.fuso = QStringLiteral("-03:00");
    l.foraSistema = r.value(0, QStringLiteral("FORA_SISTEMA")).toInt() != 0;
    return l;
}

// Writes the bytes as the file, whole or not at all.
void gravaArquivo(const QString &arquivo, const QByteArray &conteudo)
{
    // QSaveFile writes to a temporary file and replaces the target in commit. If the opening, the
    // write or the commit fails, a file already there under that name keeps its old content.
    QSaveFile f(arquivo);
    // The tests run left to right: a short write stops before commit, so partial content does not
    // replace the target.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw core::Exception(QString::fromUtf8("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
}

QString arquivoNaPasta(const QString &pasta, const QString &identificacao)
{
    // An empty name means the key or number cannot serve as a file name. Without this test the
    // result would be a file called just ".xml".
    const QString nome = nomeArquivoDocumento(identificacao);
    if (nome.isEmpty())
        throw core::Exception(QString::fromUtf8("Documento sem chave ou número válido para o arquivo: ") + identificacao);
    // The blank test is needed as well as exists(): a QDir built from an empty path stands for the
    // current directory, which exists, and the file would land there.
    if (pasta.trimmed().isEmpty() || !QDir(pasta).exists())
        throw core::Exception(QString::fromUtf8("Pasta não encontrada: ") + pasta);
    return QDir(pasta).filePath(nome + QStringLiteral(".xml"));
}

// The document back to A after a refused cancellation, committed (it was set to P, committed, before).
void voltaAutorizado(db::Connection &c, const char *tabela, const char *chave, double id)
{
    // Needs a transaction of its own: the callers have already rolled back theirs, and that
    // rollback does not undo the P committed earlier.
    db::Transaction t(c);
    // Table and column names cannot be bound as parameters, so they are put into the text and must
    // be constants from the calling code, while the id is bound. The condition on P leaves alone a
    // row that has meanwhile moved to another situation.
    c.execute(QStringLiteral("UPDATE %1 SET SITUACAO = 'A' WHERE %2 = :ID AND SITUACAO = 'P'").arg(QLatin1String(tabela), QLatin1String(chave)),
              db::Params{}.set(QStringLiteral("ID"), id, db::ParamType::Float));
    t.commit();
}

} // namespace

QString mensagemCancelamento(const QString &resposta, const QString &delimitador)
{
    // Without a delimiter the answer cannot be cut into fields, so it is returned whole.
    if (delimitador.isEmpty())
        return resposta;
    // With "|" as delimiter, "123|101|Cancelado" has delimiters at 3 and 7, so the text from 8 on,
    // "Cancelado", is returned. With fewer than two delimiters the result is empty, and
    // cancelarNFe then shows the consultation's description when reporting a refusal.
    const qsizetype primeiro = resposta.indexOf(delimitador);
    const qsizetype segundo = primeiro < 0 ? -1 : resposta.indexOf(delimitador, primeiro + delimitador.size());
    return segundo < 0 ? QString() : resposta.mid(segundo + delimitador.size()).trimmed();
}

// The connection and the client are kept as references and must outlive this object. The log may
// be empty, but the consultation is called without a test, so it must be set before an NF-e is
// cancelled.
AcoesSelecao::AcoesSelecao(db::Connection &c, em::ClienteManager &cliente, const QString &grupo, Log log, ConsultaNFe consulta)
    : m_c(c), m_cliente(cliente), m_grupo(grupo), m_log(std::move(log)), m_consulta(std::move(consulta))
{
}

void AcoesSelecao::log(const QString &texto, const QColor &cor) const
{
    if (m_log)
        m_log(texto, cor);
}

edoc::TRetornoManager AcoesSelecao::consultaNFSe(const DadosNFSe &nfse)
{
    // The order of names in Campos fixes the positions read below: nprotocolo is 0, motivo 2,
    // situacao 3, dtCancelamento 6 and nprotcanc 10. Adding or moving a name means changing those
    // indexes too. The invoice id is converted to an integer so that the filter gets no exponent
    // or decimals.
    const QString resposta = m_cliente.get(
        QStringLiteral("nfse/consulta?Campos=nprotocolo,idintegracao,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nrps,serie,nprotcanc"
                       "&visao=TspdNFSe&Filtro=idintegracao=") +
        QString::number(qint64(nfse.idNotaFiscal)));
    // Must come before the cutting, so that an error answer is raised instead of being read as
    // fields.
    em::validaException(resposta, m_cliente.delimitador());
    edoc::TRetornoManager r;
    r.id_documento = nfse.idNotaFiscal;
    if (resposta.contains(QLatin1String("Nenhum registro foi encontrado")))
        return r;
    // Just the first line is read, as the filter asks for a single invoice.
    const QStringList f = resposta.section(QStringLiteral("\r\n"), 0, 0).split(m_cliente.delimitador());
    // Gives an empty text for a position past the end, so a short answer does not index outside
    // the list.
    const auto campo = [&f](int i) { return i < f.size() ? f.at(i).trimmed() : QString(); };
    r.protocolo = campo(0);
    r.descricaoRetorno = campo(2);
    const QString palavra = campo(3).toUpper();
    // Reduces the server's word to the letters the NF-e uses, so that cancelarNFe can test both
    // alike. "Autorizada" gives A and "Cancelada" gives C; another word stays in capitals and
    // matches neither.
    r.situacao = palavra == QLatin1String("CANCELADA") ? QStringLiteral("C") : palavra == QLatin1String("AUTORIZADA") ? QStringLiteral("A") : palavra;
    r.dataCancelamento = campo(6);
    r.protocoloCancelamento = campo(10);
    return r;
}

// Runs the checks first, while a refusal still has nothing to undo, then holds the invoice in P
// and works inside one transaction. True is returned after the commit, false for a refusal by the
// checks, the operator or the server; an error is raised.
bool AcoesSelecao::cancelarNFe(double idNota, const QString &chave, const DadosNFSe *nfse)
{
    const LinhaCancelamento linha = leCancelamentoNFe(m_c, idNota);
    if (linha.situacao != QLatin1String("A")) {
        if (aviso)
            aviso(QString::fromUtf8("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Autorizada\"!"));
        return false;
    }
    // An NF-e travelling on a manifest the authority holds open stays authorised until the manifest is settled.
    if (const auto mdfe = em::mdfeAtivoDoDocumento(m_c, 0, int(idNota))) {
        if (aviso)
            aviso(em::avisoNFeEmMDFeAtivo(*mdfe));
        return false;
    }
    // Only a confirmed cancellation touches the invoice.
    if (!respostas.cancelamento_nota)
        return false;
    // The intent, committed before the server is asked: an invoice in P is one whose fate "Resolve" reads.
    em::reterNFeEmProcessamento(m_c, idNota);
    // Text for the final log line. It is filled from the server's answer and, for a confirmed
    // NFS-e, replaced by a fixed sentence.
    QString mensagem;
    log(QStringLiteral("Configurando Cancelamento..."));
    // Opened after the invoice was put in P, so that rolling it back undoes the database
    // cancellation but not the hold.
    db::Transaction t(m_c);
    try {
        // Runs before the server is asked: if the database cannot cancel the invoice, the
        // exception leaves before the request goes out.
        em::cancelarNFeBanco(m_c, idNota, respostas, linha.data);
        log(QStringLiteral("Carregando dados Cancelamento..."));
        log(QStringLiteral("Recebendo Retorno..."));
        edoc::TRetornoManager r;
        QString xml;
        if (nfse) {
            // The town, series and number may hold spaces or accents, so they are encoded one by
            // one; the id and the tax number are sent as they are.
            const QString resposta = m_cliente.post(
                QStringLiteral("nfse/cancela"),
                {QStringLiteral("NomeCidade=") + codifica(nfse->cidade), QStringLiteral("SerieRPS=") + codifica(nfse->serie),
                 QStringLiteral("NumRPS=") + codifica(nfse->numero), QStringLiteral("IDIntegracao=") + QString::number(qint64(idNota)),
                 QStringLiteral("CNPJ=") + m_cliente.cnpj(), QStringLiteral("Grupo=") + codifica(m_grupo)});
            em::validaException(resposta, m_cliente.delimitador());
            mensagem = mensagemCancelamento(resposta, m_cliente.delimitador());
            // Cancelled only as the server now keeps it.
            r = consultaNFSe(*nfse);
            if (r.situacao == QLatin1String("C"))
                mensagem = QStringLiteral("Cancelamento de NFSe feito com sucesso!");
        } else {
            // The key and the justification share one list entry joined by "&". The justification
            // is free text and has to be encoded, or an "&" typed in it would start a new field.
            const QString resposta = m_cliente.post(QStringLiteral("nfe/cancela"),
                                                    {QStringLiteral("ChaveNota=") + chave + QStringLiteral("&Justificativa=") +
                                                         codifica(respostas.justificativa),
                                                     QStringLiteral("CNPJ=") + m_cliente.cnpj(), QStringLiteral("Grupo=") + codifica(m_grupo)});
            em::validaException(resposta, m_cliente.delimitador());
            mensagem = mensagemCancelamento(resposta, m_cliente.delimitador());
            // The answer to the request supplies just the text to show. Whether the invoice is
            // cancelled is decided by this consultation.
            r = m_consulta(chave, idNota);
            // The XML may come back empty without stopping the cancellation, since the fetch turns
            // its own failures into an empty text. For an NFS-e it stays empty.
            if (r.situacao == QLatin1String("C"))
                xml = consultarXmlCancelamentoNFe(m_cliente, chave);
        }
        // Covers more than a refusal: a situation that is neither C nor A also ends here, and the
        // invoice then stays in P, because its fate at the server is not known.
        if (r.situacao != QLatin1String("C")) {
            t.rollback();
            // Refused while the server keeps it authorised: authorised here too.
            if (r.situacao == QLatin1String("A"))
                voltaAutorizado(m_c, "KORVA_NFE.NOTA_FISCAL", "ID_NOTA_FISCAL", idNota);
            log(QString(), kVerde);
            log(mensagem.isEmpty() ? r.descricaoRetorno : mensagem, Qt::red);
            return false;
        }
        // The database cancellation, C, the protocol and the XML in one commit.
        em::gravarNFeCancelada(m_c, idNota, xml, r.protocoloCancelamento, r.dataCancelamento, respostas.justificativa);
        t.commit();
        log(QString(), kVerde);
        log(mensagem, kVerde);
        return true;
    } catch (const std::exception &) {
        // The text is taken once and used twice, in the error box and in the exception raised at
        // the end. The invoice stays in P on this path, since the request may already have reached
        // the server.
        const QString texto = core::exceptionMessage(std::current_exception());
        t.rollback();
        // With utilizaNfe the box points to the progress field; otherwise it carries the error
        // text itself.
        if (erro)
            erro(utilizaNfe ? QString::fromUtf8("Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem destacada em vermelho no campo "
                                                "\"Progresso\" !")
                            : QString::fromUtf8("Ocorreu um erro durante o cancelamento da NFe.\rSegue abaixo o erro retornado.\r") + texto);
        throw core::Exception(texto);
    }
}

void AcoesSelecao::setarSituacaoNFeCancelada(double idNota, const QString &chave, const QString &protocolo, const QString &dataCancelamento)
{
    // The XML is fetched while the arguments are evaluated, so the server request is over before
    // the recording starts. A failed fetch passes an empty XML and the cancellation is still
    // recorded.
    em::setarNFeCancelada(m_c, idNota, protocolo, dataCancelamento, consultarXmlCancelamentoNFe(m_cliente, chave));
}

// Follows the same order as the NF-e, with two differences: a received title also blocks it, and
// the server's answer itself decides the outcome, with no consultation afterwards.
bool AcoesSelecao::cancelarCTe(double idCte)
{
    const LinhaCancelamento linha = leCancelamentoCTe(m_c, idCte);
    // Shows a warning, if there is a callback, and gives the false that the check returns.
    const auto recusa = [this](const char *texto) {
        if (aviso)
            aviso(QString::fromUtf8(texto));
        return false;
    };
    if (linha.situacao != QLatin1String("A"))
        return recusa("Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!");
    if (const auto mdfe = em::mdfeAtivoDoDocumento(m_c, int(idCte), 0)) {
        if (aviso)
            aviso(em::avisoCTeEmMDFeAtivo(*mdfe));
        return false;
    }
    // Stands before the hold in P, so a CT-e refused here keeps its situation A.
    if (em::cteComTituloRecebido(m_c, idCte))
        return recusa("Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor cancele a baixa do Titulo se quiser "
                      "continuar o Cancelamento!");
    if (!respostas.cancelamento_nota)
        return false;
    em::reterCTeEmProcessamento(m_c, idCte);
    log(QStringLiteral("Configurando Cancelamento..."));
    db::Transaction t(m_c);
    try {
        em::cancelarCTeBanco(m_c, idCte, respostas, linha.data);
        // Branches off after cancelarCTeBanco, so such a CT-e gets the same database cancellation
        // as the others and skips just the request. The situation is then written here, in the
        // same transaction.
        if (linha.foraSistema) {
            // Issued outside the system: the server never held it.
            edoc::GravaSituacao(m_c, edoc::DocumentoCTe, idCte, edoc::SituacaoDocumento::Cancelada,
                                QStringLiteral("DATA_CANCELAMENTO = :D, JUSTIFICATIVA_CANCELAMENTO = :J"),
                                db::Params{}
                                    .set(QStringLiteral("D"), linha.data, db::ParamType::DateTime)
                                    .set(QStringLiteral("J"), respostas.justificativa, db::ParamType::String),
                                em::executaSemReplicacao);
            t.commit();
            return true;
        }
        log(QStringLiteral("Carregando dados Cancelamento..."));
        log(QStringLiteral("Recebendo Retorno..."));
        // The time zone is encoded because of its colon: "-03:00" travels as "-03%3A00". The tax
        // number is that of the CT-e's issuer, read with the row, not the client's.
        const QString resposta = m_cliente.post(QStringLiteral("cte/cancela"),
                                                {QStringLiteral("ChaveNota=") + linha.chave + QStringLiteral("&Justificativa=") +
                                                     codifica(respostas.justificativa) + QStringLiteral("&fuso=") + codifica(linha.fuso),
                                                 QStringLiteral("CNPJ=") + linha.cnpj, QStringLiteral("Grupo=") + codifica(m_grupo)});
        em::validaException(resposta, m_cliente.delimitador());
        const RetornoCancelamentoCTe lido = leRetornoCancelamentoCTe(resposta, m_cliente.delimitador());
        // A status other than 101 or 135 counts as a refusal, including the empty one of an answer
        // without delimiters.
        if (!lido.aceito()) {
            t.rollback();
            // The authority refused the event: the CT-e stays authorised.
            voltaAutorizado(m_c, "KORVA_FIS.CTE", "ID_CTE", idCte);
            log(QString(), kVerde);
            // If the answer has no text after its second delimiter, the whole answer is shown, so
            // that the operator still sees a reason.
            log(lido.mensagem.isEmpty() ? resposta : lido.mensagem, Qt::red);
            return false;
        }
        // This and the next call run before the commit, so an exception from either also undoes
        // cancelarCTeBanco, and the CT-e stays in P.
        validaRetornoCancelamentoCTe(m_c, resposta, idCte, m_cliente.delimitador(), respostas.justificativa);
        setarSituacaoCTeCancelado(m_c, m_cliente, idCte, linha.chave, QStringLiteral("N"));
        t.commit();
        log(QString(), kVerde);
        log(lido.mensagem, kVerde);
        return true;
    } catch (const std::exception &) {
        const QString texto = core::exceptionMessage(std::current_exception());
        t.rollback();
        if (erro)
            erro(QString::fromUtf8("Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada em vermelho no campo \"Progresso\" !"));
        throw core::Exception(texto);
    }
}

QString AcoesSelecao::exportarXmlNFe(const QString &chave, const QString &pasta, const DadosNFSe *nfse)
{
    log(QStringLiteral("Recuperando XML"));
    if (nfse) {
        // The name is settled before the request, so a bad number or folder stops the export
        // without contacting the server.
        const QString arquivo = arquivoNaPasta(pasta, nfse->numero);
        const QString data = nfse->dataEmissao.toString(QStringLiteral("dd/MM/yyyy"));
        // The export works by range, so the same date and the same number are given as start and
        // end: number 15 gives NInicial=15 and NFinal=15.
        const QByteArray corpo = listaCodificada({QStringLiteral("DtInicial=") + data, QStringLiteral("DtFinal=") + data,
                                                  QStringLiteral("NInicial=") + nfse->numero, QStringLiteral("NFinal=") + nfse->numero,
                                                  QStringLiteral("Tipo=EMISSAO"), QStringLiteral("NomeCidade=") + nfse->cidade, QStringLiteral("URL=1"),
                                                  QStringLiteral("CNPJ=") + nfse->cnpj});
        // The answer is not the XML but the address of a file, which is downloaded in a second
        // step. It has to be checked for an error before it is used as an address.
        const QString endereco = m_cliente.postCorpo(QStringLiteral("nfse/exportaxml"), corpo);
        em::validaException(endereco, m_cliente.delimitador());
        // The file as UTF-8 text.
        gravaArquivo(arquivo, QString::fromUtf8(m_cliente.baixa(endereco.trimmed())).toUtf8());
        return arquivo;
    }
    const QString arquivo = arquivoNaPasta(pasta, chave);
    const QString xml = m_cliente.get(QStringLiteral("nfe/xml?ChaveNota=") + chave);
    // Checked before writing, so an error answer is raised and not saved as a document.
    em::validaException(xml, m_cliente.delimitador());
    gravaArquivo(arquivo, xml.toUtf8());
    return arquivo;
}

QString AcoesSelecao::exportarXmlCTe(const QString &chave, const QString &pasta)
{
    log(QStringLiteral("Recuperando XML"));
    const QString arquivo = arquivoNaPasta(pasta, chave);
    // Unlike the NF-e request, this one also names the group and the tax number. The group is
    // encoded because it goes into the query string.
    const QString xml = m_cliente.get(QStringLiteral("cte/xml?Grupo=") + codifica(m_grupo) + QStringLiteral("&CNPJ=") + m_cliente.cnpj() +
                                      QStringLiteral("&chavenota=") + chave);
    em::validaException(xml, m_cliente.delimitador());
    gravaArquivo(arquivo, xml.toUtf8());
    return arquivo;
}

void AcoesSelecao::baixarPdf(const QString &caminho, const QString &arquivo)
{
    em::baixarPdfManager(m_cliente, caminho, arquivo);
}

QString AcoesSelecao::caminhoPdfNFe(const QString &chave)
{
    // Builds the path and sends nothing; baixarPdf takes it. The key is inserted without encoding.
    return QStringLiteral("nfe/imprime?ChaveNota=") + chave + QStringLiteral("&url=1&ModoImpressao=PDF");
}

QString AcoesSelecao::caminhoPdfCTe(const QString &chave)
{
    return QStringLiteral("cte/imprime?ChaveNota=") + chave + QStringLiteral("&url=1");
}

QString AcoesSelecao::caminhoPdfNFSe(const QString &cidade, const QString &numero, const QString &serie, const QString &chave)
{
    return em::caminhoPdfNFSe(cidade, numero, serie, chave);
}

} // namespace korva::edoc_server
