/*
 * Mails NF-e and CT-e documents and writes their XML files to a folder. The ids of a selection are
 * first read into DocumentoEmailNativo rows, in the order of the ids. The run methods take each
 * row to enviaAosEnderecos, which looks up the addresses, calls one callback to make the files and
 * then a second one for each address. The two document kinds share that path and differ in query,
 * texts and component calls. The XML exports bypass it and go through arquivoNaPastaNativo and
 * gravaArquivoNativo.
 */
#include "edoc_native/core/EmailExportacaoNativo.h"

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/formats/CodePage.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace korva::edoc_native {

namespace {

const QColor kVerdeEmail(0, 128, 0);

// Literals with accented letters go through here because the source text is UTF-8; QStringLiteral
// is used for the plain ASCII ones.
QString u(const char *t) { return QString::fromUtf8(t); }

// The ids of the selection for an IN clause, each bound: the markers ":ID_0, :ID_1, ..." and their values.
QString listaIds(const QList<qint64> &ids, db::Params &p)
{
    // Ids 7 and 9 give ":ID_0, :ID_1" with ID_0 = 7 and ID_1 = 9. An empty list would give "IN
    // ()", so the callers return before coming here.
    QStringList marcas;
    for (int i = 0; i < ids.size(); ++i) {
        marcas << QStringLiteral(":ID_%1").arg(i);
        p.set(QStringLiteral("ID_%1").arg(i), ids.at(i));
    }
    return marcas.join(QStringLiteral(", "));
}

// The documents read, in the order of the ids (an id not read left out).
QList<DocumentoEmailNativo> naOrdemDosIds(const QList<qint64> &ids, const QHash<qint64, DocumentoEmailNativo> &porId)
{
    // The hash has no order of its own and an IN query promises none, so walking the ids restores
    // the selection's order. An id given twice yields its document twice: ids 5, 3, 5 with only 5
    // read give two entries.
    QList<DocumentoEmailNativo> lista;
    for (qint64 id : ids)
        if (porId.contains(id))
            lista.append(porId.value(id));
    return lista;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
// earlier file of that name as it was.
void gravaArquivoNativo(const QString &arquivo, const QByteArray &conteudo)
{
    QSaveFile f(arquivo);
    // The tests run left to right: after a failed open or a short write the commit is not reached,
    // and the temporary content is discarded.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw core::Exception(u("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
}

// Builds the target path of an export and refuses it before anything is written. The folder must
// exist already; it is not created here.
QString arquivoNaPastaNativo(const QString &pasta, const QString &identificacao)
{
    // Without this check an unusable key or number would produce a file called just ".xml".
    const QString nome = edoc_manager::nomeArquivoDocumento(identificacao);
    if (nome.isEmpty())
        throw core::Exception(u("Documento sem chave ou número válido para o arquivo: ") + identificacao);
    // The blank path needs its own test, because a QDir on an empty path means the current
    // directory, which exists.
    if (pasta.trimmed().isEmpty() || !QDir(pasta).exists())
        throw core::Exception(u("Pasta não encontrada: ") + pasta);
    return QDir(pasta).filePath(nome + QStringLiteral(".xml"));
}

} // namespace

// The LEFT JOIN keeps the addresses of a company that has no parameter row; its settings then come
// back as empty texts and port 0, which configuraEmail takes as not set. GROUP BY folds repeated
// addresses into one and MAX picks one value for each setting.
QList<EnderecoEmailNativo> enderecosEmailNativo(db::Connection &c, double idEntidade, double codigoEmpresa)
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT E.EMAIL, MAX(P.SERVIDOR_SMTP), MAX(P.EMAIL_REMETENTE), MAX(P.PORTA_SMTP), MAX(P.USUARIO_AUT_SMTP) "
                       "FROM KORVA_VEN.ENTIDADE_EMAIL E LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                       "WHERE E.ID_ENTIDADE = :ID_ENTIDADE AND E.TIPO_MAIL = 'FA' AND E.EMAIL IS NOT NULL "
                       "GROUP BY E.EMAIL ORDER BY E.EMAIL"),
        db::Params{}
            .set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, db::ParamType::Float)
            .set(QStringLiteral("ID_ENTIDADE"), idEntidade, db::ParamType::Float));
    QList<EnderecoEmailNativo> lista;
    for (int i = 0; i < r.rowCount(); ++i) {
        // An address made only of blanks passes the IS NOT NULL of the query and is dropped here
        // after trimming.
        const QString email = r.value(i, 0).toString().trimmed();
        if (email.isEmpty())
            continue;
        // Filled by position, so the column order here has to follow the field order of
        // EnderecoEmailNativo.
        lista.append({email, r.value(i, 1).toString().trimmed(), r.value(i, 2).toString().trimmed(), r.value(i, 3).toInt(),
                      r.value(i, 4).toString().trimmed()});
    }
    return lista;
}

// The LEFT JOIN keeps an NF-e whose recipient is not found; its name is then empty. The columns
// are read by position, so a change to the SELECT list has to be repeated in the loop.
QList<DocumentoEmailNativo> notasEmailNativo(db::Connection &c, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    db::Params p;
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT N.ID_NOTA_FISCAL, N.CHAVE_ACESSO, N.SITUACAO, N.ARQUIVO_NFE, N.CODIGO_EMPRESA, E.NOME, N.NUMERO_DOCUMENTO, "
                       "N.ID_ENTIDADE_DEST FROM KORVA_NFE.NOTA_FISCAL N LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = N.ID_ENTIDADE_DEST "
                       "WHERE N.ID_NOTA_FISCAL IN (%1)")
            .arg(listaIds(ids, p)),
        p);
    QHash<qint64, DocumentoEmailNativo> porId;
    for (int i = 0; i < r.rowCount(); ++i) {
        DocumentoEmailNativo d;
        d.id = r.value(i, 0).toDouble();
        d.chave = r.value(i, 1).toString().trimmed();
        d.situacao = r.value(i, 2).toString().trimmed();
        // Not trimmed, unlike the other texts, so the file and the component receive the XML as it
        // was stored.
        d.xml = r.value(i, 3).toString();
        d.codigoEmpresa = r.value(i, 4).toDouble();
        d.nome = r.value(i, 5).toString().trimmed();
        d.numero = r.value(i, 6).toString().trimmed();
        d.idEntidade = r.value(i, 7).toDouble();
        // Keyed by the id as qint64, the type the selection uses for the lookup; d.id holds the
        // same id as a double.
        porId.insert(r.value(i, 0).toLongLong(), d);
    }
    return naOrdemDosIds(ids, porId);
}

// Reads the ids and names of all five possible addressees in one row, and the loop then picks one
// pair by the role. The joins are LEFT because a CT-e need not have every party.
QList<DocumentoEmailNativo> ctesEmailNativo(db::Connection &c, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    db::Params p;
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT C.ID_CTE, C.CHAVE_ACESSO, C.SITUACAO, C.ARQUIVO_CTE, C.CODIGO_EMPRESA, C.NUMERO_DOCUMENTO, C.TOMADOR_PAPEL, "
                       "C.REMETENTE_ID_ENTIDADE, C.EXPEDIDOR_ID_ENTIDADE, C.RECEBEDOR_ID_ENTIDADE, C.DESTINATARIO_ID_ENTIDADE, C.TOMADOR_ID_ENTIDADE, "
                       "R.NOME, X.NOME, B.NOME, D.NOME, T.NOME FROM KORVA_FIS.CTE C "
                       "LEFT JOIN KORVA_VEN.ENTIDADE R ON R.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.ENTIDADE X ON X.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.ENTIDADE B ON B.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.ENTIDADE T ON T.ID_ENTIDADE = C.TOMADOR_ID_ENTIDADE WHERE C.ID_CTE IN (%1)")
            .arg(listaIds(ids, p)),
        p);
    QHash<qint64, DocumentoEmailNativo> porId;
    for (int i = 0; i < r.rowCount(); ++i) {
        DocumentoEmailNativo d;
        d.id = r.value(i, 0).toDouble();
        d.chave = r.value(i, 1).toString().trimmed();
        d.situacao = r.value(i, 2).toString().trimmed();
        d.xml = r.value(i, 3).toString();
        d.codigoEmpresa = r.value(i, 4).toDouble();
        d.numero = r.value(i, 5).toString().trimmed();
        const QVariant papel = r.value(i, 6);
        // NULL is tested first because toInt() would turn it into 0, which is the sender's role.
        const int p = papel.isNull() ? -1 : papel.toInt();
        if (p >= 0 && p <= 4) {
            // The role is an offset into two runs of five columns, ids from 7 and names from 12.
            // Role 3 reads column 10, DESTINATARIO_ID_ENTIDADE, and column 15, D.NOME. Both runs
            // have to keep the same order in the SELECT.
            d.idEntidade = r.value(i, 7 + p).toDouble();
            d.nome = r.value(i, 12 + p).toString().trimmed();
        }
        porId.insert(r.value(i, 0).toLongLong(), d);
    }
    return naOrdemDosIds(ids, porId);
}

// Filled by position: subject, message, the two parts of the line for a missing address, and the
// label of the success line. For number 12 the subject becomes "NOTA FISCAL ELETRÔNICA : 12".
ModeloEmailNativo modeloEmailNFe()
{
    return {u("NOTA FISCAL ELETRÔNICA : "), u("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"),
            u("Não  existe email cadastrado para destinatário: "), QStringLiteral(", nota :"), QStringLiteral("! Nota: ")};
}

ModeloEmailNativo modeloEmailCTe()
{
    return {u("Envio de Conhecimento Transporte Eletrônico CT-e: "), u("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico"),
            u("Não existe email cadastrado para destinatário: "), QStringLiteral(", cte :"), QStringLiteral("! CTe: ")};
}

// The connection is held by reference and must outlive this object. Both callbacks may be empty;
// they are tested before each use.
EmailExportacaoNativo::EmailExportacaoNativo(db::Connection &c, Log log, QString pastaTemporaria, std::function<void()> aoFalhar)
    : m_c(c), m_log(std::move(log)), m_pasta(std::move(pastaTemporaria)), m_aoFalhar(std::move(aoFalhar))
{
}

void EmailExportacaoNativo::log(bool registrar, const QString &texto, const QColor &cor) const
{
    // Calling an empty std::function throws, hence the second test.
    if (registrar && m_log)
        m_log(texto, cor);
}

// The three stages treat errors differently. The address lookup and the sending are each guarded,
// so a failure there ends only this document. The preparation is not guarded, so its exception
// leaves the method and stops the caller's loop over the selection.
void EmailExportacaoNativo::enviaAosEnderecos(const DocumentoEmailNativo &d, bool registrar, const ModeloEmailNativo &modelo,
                                              const std::function<void()> &prepara,
                                              const std::function<void(const QString &, const EnderecoEmailNativo &)> &envia)
{
    QList<EnderecoEmailNativo> enderecos;
    try {
        log(registrar, QStringLiteral("Configurando envio de email..."), Qt::black);
        log(registrar, u("Carregando parâmetros..."), Qt::black);
        enderecos = enderecosEmailNativo(m_c, d.idEntidade, d.codigoEmpresa);
        // Having no address is not treated as a failure: the red line is written, but m_aoFalhar
        // is not called.
        if (enderecos.isEmpty()) {
            log(registrar, modelo.semEndereco + d.nome + modelo.rotuloSemEndereco + d.numero, Qt::red);
            return;
        }
    } catch (const std::exception &) {
        // Called even when registrar is false, so a run that logs nothing still gives the buttons
        // back.
        if (m_aoFalhar)
            m_aoFalhar();
        log(registrar, core::exceptionMessage(std::current_exception()), Qt::red);
        return;
    }
    // The files only when someone is to receive them; a PDF that cannot be made reaches the caller.
    prepara();
    // One guard surrounds the whole loop, not each send. With three addresses and a failure on the
    // second, the first has its mail and the third is not tried.
    try {
        for (const EnderecoEmailNativo &e : enderecos) {
            log(registrar, QStringLiteral("Enviando email..."), Qt::black);
            envia(e.email, e);
            // The component answers nothing of its own: the line names the address, as the document manager's answer does
            // in the server console.
            log(registrar, u("E-mail enviado com sucesso para ") + e.email + modelo.rotuloEnviado + d.numero + u(" ! Destinatário :") + d.nome,
                kVerdeEmail);
        }
    } catch (const std::exception &) {
        if (m_aoFalhar)
            m_aoFalhar();
        log(registrar, core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

namespace {

// The component's mail settings for one address: the company's server, port, sender and login where it has
// them (the component's own otherwise), the address as the only recipient, the subject and the text.
void configuraEmail(fiscal::TEmailSettings &s, const EnderecoEmailNativo &e, const QString &assunto, const QString &mensagem)
{
    if (!e.servidorSmtp.isEmpty())
        s.ServidorSmtp = e.servidorSmtp;
    // A NULL port was read as 0, so only a positive number replaces the component's port.
    if (e.porta > 0)
        s.Porta = e.porta;
    if (!e.remetente.isEmpty())
        s.Remetente = e.remetente;
    if (!e.usuario.isEmpty())
        s.Usuario = e.usuario;
    s.Destinatarios = e.email;
    // The settings object belongs to the component and lives on between sends; copies left in it
    // would receive this mail as well.
    s.CC.clear();
    s.BCC.clear();
    s.Assunto = assunto;
    s.Mensagem = mensagem;
}

} // namespace

// Sets up the file names and the two callbacks and leaves the sequence to enviaAosEnderecos. The
// callbacks capture local variables by reference, which holds because they are called before that
// method returns.
void EmailExportacaoNativo::enviarEmailNFe(fiscal::TspdNFe &nfe, const DocumentoEmailNativo &d, bool registrar, const QString &modeloDanfe)
{
    const QString nome = edoc_manager::nomeArquivoDocumento(d.chave);
    // Raised outside the guards of enviaAosEnderecos, so a document without a usable key ends the
    // whole run.
    if (nome.isEmpty())
        throw core::Exception(u("Documento sem chave válida para o arquivo: ") + d.chave);
    // Plain concatenation: without its trailing separator a folder "tmp" and a file "123.xml"
    // would become "tmp123.xml".
    const QString xml = m_pasta + nome + QStringLiteral(".xml");
    const QString pdf = m_pasta + nome + QStringLiteral(".pdf");
    const ModeloEmailNativo modelo = modeloEmailNFe();
    // Runs once per document, not once per address, so all recipients get the same two files.
    const auto prepara = [&] {
        gravaArquivoNativo(xml, d.xml.toUtf8());
        nfe.ExportarDanfe(QStringLiteral("1"), d.xml, modeloDanfe, 1, pdf, false);
    };
    enviaAosEnderecos(d, registrar, modelo, prepara, [&](const QString &, const EnderecoEmailNativo &e) {
        configuraEmail(nfe.EmailSettings, e, modelo.assunto + d.numero, modelo.mensagem);
        // The PDF comes first here, while the CT-e call below takes the XML first.
        nfe.EnviarNotaDestinatarioAnexos(pdf, xml);
        log(registrar, QStringLiteral("Recuperando retorno..."), Qt::black);
    });
}

// Follows the same sequence as enviarEmailNFe, and a missing key ends the run here too.
void EmailExportacaoNativo::enviarEmailCTe(fiscal::TspdCTe &cte, const DocumentoEmailNativo &d, bool registrar)
{
    const QString nome = edoc_manager::nomeArquivoDocumento(d.chave);
    if (nome.isEmpty())
        throw core::Exception(u("Documento sem chave válida para o arquivo: ") + d.chave);
    const QString xml = m_pasta + nome + QStringLiteral(".xml");
    const QString pdf = m_pasta + nome + QStringLiteral(".pdf");
    const ModeloEmailNativo modelo = modeloEmailCTe();
    const auto prepara = [&] {
        gravaArquivoNativo(xml, d.xml.toUtf8());
        cte.ExportarDACTEParaPDF(d.xml, QString(), pdf, 1);
    };
    enviaAosEnderecos(d, registrar, modelo, prepara, [&](const QString &, const EnderecoEmailNativo &e) {
        configuraEmail(cte.EmailSettings, e, modelo.assunto + d.numero, modelo.mensagem);
        // The XML comes first, the reverse of the NF-e call.
        cte.EnviarConhecimentoTomadorAnexos(xml, pdf);
        // The return line: empty when the run does not log.
        if (m_log)
            m_log(registrar ? QStringLiteral("Recuperando retorno...") : QString(), Qt::black);
    });
}

// The one flag decides both the filter and, negated, the logging. With situations A, P and A, a
// run after authorisation mails two documents in silence, while a run by hand mails all three and
// logs them.
void EmailExportacaoNativo::gerenciaReenvioemails(fiscal::TspdNFe &nfe, const QList<DocumentoEmailNativo> &notas, bool aposAutorizacao,
                                                  const QString &modelo)
{
    for (const DocumentoEmailNativo &d : notas) {
        // The exact comparison works because notasEmailNativo has already trimmed the situation.
        if (aposAutorizacao && d.situacao != QLatin1String("A"))
            continue;
        enviarEmailNFe(nfe, d, !aposAutorizacao, modelo);
    }
}

// The CT-e counterpart, with the same filter and the same use of the flag.
void EmailExportacaoNativo::gerenciaReenvioEmailsCte(fiscal::TspdCTe &cte, const QList<DocumentoEmailNativo> &ctes, bool aposAutorizacao)
{
    for (const DocumentoEmailNativo &d : ctes) {
        if (aposAutorizacao && d.situacao != QLatin1String("A"))
            continue;
        enviarEmailCTe(cte, d, !aposAutorizacao);
    }
}

// The files are written one after another, so an exception on the third leaves the first two on
// disk although no list is returned.
QStringList EmailExportacaoNativo::exportarXmlNFe(const QList<DocumentoEmailNativo> &notas, const QString &pasta)
{
    if (m_log)
        m_log(QStringLiteral("Recuperando XML"), Qt::black);
    QStringList arquivos;
    for (const DocumentoEmailNativo &d : notas) {
        // Comes before the path is built, so a stored text that reports an exception does not
        // become a file.
        edoc_manager::validaException(d.xml, QString());
        const QString arquivo = arquivoNaPastaNativo(pasta, d.chave);
        gravaArquivoNativo(arquivo, d.xml.toUtf8());
        arquivos << arquivo;
    }
    return arquivos;
}

QString EmailExportacaoNativo::exportarXmlNFSe(edoc_manager::ClienteManager &cliente, const NFSeExportacao &nfse, const QString &pasta)
{
    if (m_log)
        m_log(QStringLiteral("Recuperando XML"), Qt::black);
    // The path is checked before the request, so a missing folder fails without calling the
    // document manager.
    const QString arquivo = arquivoNaPastaNativo(pasta, nfse.numero);
    // The same day and the same number serve as both ends of the range, which narrows the export
    // to one invoice: number 45 is sent as NInicial=45 and NFinal=45.
    const QString data = nfse.dataEmissao.toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList linhas{QStringLiteral("DtInicial=") + data,      QStringLiteral("DtFinal=") + data,
                             QStringLiteral("NInicial=") + nfse.numero, QStringLiteral("NFinal=") + nfse.numero,
                             QStringLiteral("Tipo=EMISSAO"),           QStringLiteral("NomeCidade=") + nfse.cidade,
                             QStringLiteral("URL=1"),                  QStringLiteral("CNPJ=") + nfse.cnpj};
    // The joined lines are encoded as a whole, so the separators are encoded too: "=" becomes %3D
    // and the line break %0D%0A.
    const QString endereco = cliente.postCorpo(QStringLiteral("nfse/exportaxml"), QUrl::toPercentEncoding(linhas.join(QStringLiteral("\r\n"))));
    // The answer is either an error report or the address of the file, so it has to be checked
    // before it is used for the download.
    edoc_manager::validaException(endereco, cliente.delimitador());
    // Downloaded whole before anything is written, then written once in the workstations' code page.
    const QByteArray baixado = cliente.baixa(endereco.trimmed());
    gravaArquivoNativo(arquivo, xmlParaWindows1252(QString::fromUtf8(baixado)));
    return arquivo;
}

QByteArray xmlParaWindows1252(const QString &xml)
{
    QString texto = xml;
    // The declaration pattern is anchored at the start; a byte order mark left there would keep it
    // from matching, and a second declaration would be added.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    static const QRegularExpression declaracao(QStringLiteral("^<\\?xml[^?]*\\?>"));
    // The back reference makes the closing quote match the opening one, so both encoding='UTF-8'
    // and encoding="UTF-8" are replaced whole.
    static const QRegularExpression codificacao(QStringLiteral("encoding\\s*=\\s*([\"'])[^\"']*\\1"));
    const QRegularExpressionMatch m = declaracao.match(texto);
    if (m.hasMatch()) {
        QString d = m.captured(0);
        if (codificacao.match(d).hasMatch())
            d.replace(codificacao, QStringLiteral("encoding=\"windows-1252\""));
        else
            d.replace(QStringLiteral("?>"), QStringLiteral(" encoding=\"windows-1252\"?>"));
        // Cuts out the length that was matched, not the length of d, since the new declaration may
        // be longer or shorter.
        texto.replace(0, m.capturedLength(0), d);
    } else {
        texto.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"));
    }
    // A character the code page lacks (ParaWindows1252 would write '?') as a character reference.
    QString seguro;
    seguro.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto.at(i);
        char32_t cp = ch.unicode();
        // A surrogate pair is one character and must give one reference: U+1F600 becomes &#128512;
        // and the index skips its second half.
        if (ch.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(ch, texto.at(i + 1));
            ++i;
        }
        const QString um = QString::fromUcs4(&cp, 1);
        // The lower bound keeps a genuine "?" from being taken for a failed conversion; without it
        // the "<?xml" of the declaration would itself be turned into a reference.
        if (cp >= 0x80 && formats::ParaWindows1252(um) == "?")
            seguro += QStringLiteral("&#%1;").arg(quint32(cp));
        else
            seguro += um;
    }
    // The references are plain ASCII, so this last conversion finds nothing left to replace with
    // "?".
    return formats::ParaWindows1252(seguro);
}

} // namespace korva::edoc_native
