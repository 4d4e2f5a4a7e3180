/*
 * Sends service invoices (NFS-e) to the manager server, asks what became of them and writes the
 * answer into each invoice's situation. enviarLoteNFSe reserves the invoices, posts them as one
 * batch and treats the answer line by line, while resolverNotasNFSe looks up invoices already
 * sent. Both paths meet in lerRetornoNFSe, which turns a delimited line into a TRetornoManager,
 * and in tratarRetornoNFSe, which picks the database change by its situation letter. The invoice
 * id doubles as the integration id, and that is how an answer finds its row.
 */
#include "edoc_manager/core/EnvioNFSe.h"

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/PreferenciaImpressao.h"
#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc_manager/core/Tx2RPS.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QSaveFile>
#include <QUrl>

namespace korva::edoc_manager {

namespace {

const QColor VerdeEnvioNFSe(0, 128, 0);

QString codificaEnvioNFSe(const QString &valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

// The filter is appended as it is: the callers join conditions with "+and+", and percent-encoding
// would turn each plus into %2B. The visao piece brings its own "&" and the start of the filter.
QString caminhoConsultaNFSe(const char *visao, const QString &filtro)
{
    return QStringLiteral("nfse/consulta?Campos=") + CamposNFSe + QLatin1String(visao) + filtro;
}

// The text after `abertura` up to the next ")", from `de`; the position after it in `de`.
QString entreParentesesNFSe(const QString &linha, const QString &abertura, qsizetype &de)
{
    // On failure `de` stays where it was, so a missing first value does not keep the next one from
    // being found.
    const qsizetype i = linha.indexOf(abertura, de, Qt::CaseInsensitive);
    if (i < 0)
        return QString();
    const qsizetype inicio = i + abertura.size();
    const qsizetype fim = linha.indexOf(QLatin1Char(')'), inicio);
    if (fim < 0)
        return QString();
    // In "rps(123) série(1)" the first call returns "123" and sets `de` to 8, just behind the
    // bracket, and the search for the series goes on from there.
    de = fim + 1;
    return linha.mid(inicio, fim - inicio).trimmed();
}

} // namespace

// Reads one consultation line by position, so the order here must match the order of CamposNFSe.
// With "|" as delimiter, "777|123|Ok|AUTORIZADA" gives protocol 777, id 123, description "Ok" and
// situation A.
edoc::TRetornoManager lerRetornoNFSe(const QString &linha, const QString &delimitador)
{
    edoc::TRetornoManager r;
    // Without a delimiter the whole line becomes field 0; fields past the end of a short line read
    // as empty, so it raises no index error.
    const QStringList f = delimitador.isEmpty() ? QStringList{linha} : linha.split(delimitador);
    const auto campo = [&f](int i) { return i < f.size() ? f.at(i).trimmed() : QString(); };
    r.protocolo = campo(0);
    r.chaveAcesso = campo(1);
    r.descricaoRetorno = campo(2);
    const QString palavra = campo(3).toUpper();
    r.eMailEnviado = campo(4);
    r.destinatariosEmail = campo(5);
    r.dataCancelamento = campo(6);
    r.dataAutorizacao = campo(7);
    r.numero_documento = campo(8);
    r.serie_documento = campo(9);
    r.protocoloCancelamento = campo(10);
    // The second field carries the integration code, which must be a whole number to serve as the
    // invoice id. A text such as "12a" throws instead of pointing at a wrong invoice; an empty one
    // leaves the id unset.
    if (!r.chaveAcesso.isEmpty()) {
        bool ok = false;
        r.id_documento = r.chaveAcesso.toLongLong(&ok);
        if (!ok)
            throw core::Exception(QString::fromUtf8("Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! \r") +
                                  QString::fromUtf8("Código de integração inválido: ") + r.chaveAcesso);
    }
    // Ten words fall into five letters, four of them into D, which sends the invoice back to
    // typing. An unlisted word passes on in its own spelling, and unless it already is one of the
    // letters, tratarRetornoNFSe writes nothing for it.
    if (palavra == QLatin1String("AUTORIZADA"))
        r.situacao = QStringLiteral("A");
    else if (palavra == QLatin1String("CANCELADA"))
        r.situacao = QStringLiteral("C");
    else if (palavra == QLatin1String("DENEGADA"))
        r.situacao = QStringLiteral("G");
    else if (palavra == QLatin1String("REJEITADA") || palavra == QLatin1String("INUTILIZADA") || palavra == QLatin1String("REGISTRADA") ||
             palavra == QLatin1String("PENDENTE"))
        r.situacao = QStringLiteral("D");
    else if (palavra == QLatin1String("ENVIADA") || palavra == QLatin1String("RECEBIDA"))
        r.situacao = QStringLiteral("P");
    else
        r.situacao = campo(3);
    r.descricaoSituacao = r.situacao;
    // A blank description falls back to the situation letter, so the log line still has something
    // to show.
    if (r.descricaoRetorno.isEmpty())
        r.descricaoRetorno = r.descricaoSituacao;
    return r;
}

// Only the number decides the result; the series may come back empty. The number is searched first
// because the series is looked for behind it.
bool rpsJaExistente(const QString &linha, QString &numero, QString &serie)
{
    qsizetype de = 0;
    numero = entreParentesesNFSe(linha, QStringLiteral("rps("), de);
    serie = entreParentesesNFSe(linha, QString::fromUtf8("série("), de);
    return !numero.isEmpty();
}

// Anything without "NENHUM" counts as found, even an empty answer, so callers run validaException
// on the text first.
bool nfseEncontrada(const QString &resposta)
{
    return !resposta.toUpper().contains(QLatin1String("NENHUM"));
}

// Returns the reason for refusing, or an empty string when the e-mail may go. With invoices 10 in
// A, 11 in P and 12 in D the text names "11,12", and one such invoice refuses the whole selection.
QString recusaEmailNFSe(const QList<NFeSelecionada> &selecao)
{
    QStringList numeros;
    for (const NFeSelecionada &n : selecao)
        if (!n.situacao.startsWith(QLatin1Char('A')) && !n.situacao.startsWith(QLatin1Char('C')))
            numeros << n.numeroDocumento;
    if (!numeros.isEmpty())
        return QStringLiteral("Para a(s) NFSe(s) ") + numeros.join(QLatin1Char(',')) +
               QString::fromUtf8(" selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de NFSes Autorizadas ou "
                                 "Canceladas! ");
    if (selecao.isEmpty())
        return QString::fromUtf8("Atenção! Selecione uma NFS-e para prosseguir! ");
    return QString();
}

// Reads from the current record to the end and then goes back to the first, so a caller wanting
// the whole selection must stand on the first record. A null or closed dataset gives an empty
// list.
QList<NFeSelecionada> notasDaSelecao(dataset::DataSet *selecao)
{
    QList<NFeSelecionada> notas;
    if (!selecao || !selecao->Active())
        return notas;
    // A column the dataset lacks reads as empty text, which lets selections with different columns
    // share this reader; numeric fields then become 0.
    const auto texto = [selecao](const char *nome) {
        dataset::Field *f = selecao->FindField(QLatin1String(nome));
        return f ? f->AsString() : QString();
    };
    for (; !selecao->Eof(); selecao->Next()) {
        NFeSelecionada n;
        n.idNotaFiscal = texto("ID_NOTA_FISCAL").toLongLong();
        n.numeroDocumento = texto("NUMERO_DOCUMENTO");
        n.serie = texto("SERIE");
        n.situacao = texto("SITUACAO");
        n.chaveAcesso = texto("CHAVE_ACESSO");
        // Type and emission form fall back to 1 when the column is absent or empty, and not to the
        // 0 that toInt would give.
        n.tipoDocumento = texto("TIPO_DOCUMENTO").isEmpty() ? 1 : texto("TIPO_DOCUMENTO").toInt();
        n.formaEmissao = texto("FORMA_EMISSAO").isEmpty() ? 1 : texto("FORMA_EMISSAO").toInt();
        n.codigoEmpresa = texto("CODIGO_EMPRESA").toDouble();
        notas << n;
    }
    selecao->First();
    return notas;
}

// The ids come from KORVA.CLAUSULA_IN, not from a list in the text: the caller must first store
// them under the key bound to :id_nota_fiscal, in the same database session. SEL comes as 1 for
// invoices in P or D, and the left joins keep an invoice that lacks a related row.
QString SQLNFSe()
{
    return QStringLiteral(
        "SELECT CASE WHEN NF.SITUACAO IN ('P', 'D') THEN 1 ELSE 0 END AS SEL, M.CODIGO AS MODELO, NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO, "
        "       SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) AS SITUACAO_NOTA, 'Normal' AS MODO, NF.CATEGORIA, "
        "       ENT.CODIGO_ENTIDADE AS CODIGO_ENTIDADE_DEST, NF.ID_ENTIDADE_DEST, NF.NOME_DEST, NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, "
        "       NF.VALOR_TOTAL, NF.DATA_CRIACAO AS CRIACAO, NF.USUARIO_CRIACAO, NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, "
        "       NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO, NS.SEQUENCIAL_NOTA_SAIDA, CAST(NULL AS INTEGER) AS SEQUENCIAL_TITULO_RECEBER, "
        "       '' AS LINHA_DIGITAVEL "
        "  FROM KORVA_NFE.NOTA_FISCAL NF "
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD "
        "  LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST "
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :id_nota_fiscal AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
        " ORDER BY NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO");
}

// With url=1 the server answers with the address of the PDF, which is the form baixarPdfManager
// expects. The values are encoded because a city name may hold spaces and accents: "São Paulo"
// becomes "S%C3%A3o%20Paulo".
QString caminhoPdfNFSe(const QString &cidade, const QString &numero, const QString &serie, const QString &chave)
{
    return QStringLiteral("nfse/imprime?NomeCidade=") + codificaEnvioNFSe(cidade) + QStringLiteral("&NumRPS=") + codificaEnvioNFSe(numero) +
           QStringLiteral("&SerieRPS=") + codificaEnvioNFSe(serie) + QStringLiteral("&ChaveNota=") + codificaEnvioNFSe(chave) + QStringLiteral("&url=1");
}

// Same document fields as caminhoPdfNFSe, but Url=0 and a printer name ask the server to print one
// copy itself, so there is no address to download from.
QString caminhoImpressaoNFSe(const QString &cidade, const QString &numero, const QString &serie, const QString &chave, const QString &impressora)
{
    return QStringLiteral("nfse/imprime?NomeCidade=") + codificaEnvioNFSe(cidade) + QStringLiteral("&NumRPS=") + codificaEnvioNFSe(numero) +
           QStringLiteral("&SerieRPS=") + codificaEnvioNFSe(serie) + QStringLiteral("&ChaveNota=") + codificaEnvioNFSe(chave) + QStringLiteral("&Impressora=") +
           codificaEnvioNFSe(impressora) + QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0");
}

// Takes two requests: the first returns an address, the second fetches the bytes from it. The
// first answer is checked before use, or an error text would be requested as if it were an
// address.
void baixarPdfManager(ClienteManager &cliente, const QString &caminho, const QString &arquivo)
{
    const QString endereco = cliente.get(caminho);
    validaException(endereco, cliente.delimitador());
    const QByteArray pdf = cliente.baixa(endereco.trimmed());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an earlier PDF as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit())
        throw core::Exception(QString::fromUtf8("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
}

// An empty result means that no printer of the user's applies: no entity, no preference row, or a
// blank name.
QString impressoraRpsUsuario(db::Connection &c)
{
    const QVariant entidade = entidadeDoUsuario(c);
    if (entidade.isNull())
        return QString();
    const db::ResultSet r = c.query(QStringLiteral("SELECT UTILIZA_IMPRESSAO_EDOC, IMPRESSORA FROM KORVA.USUARIO_PREFERENCIAS WHERE ID_ENTIDADE = :E "
                                                   "AND ID_USUARIO_PREFERENCIAS IS NOT NULL ORDER BY ID_USUARIO_PREFERENCIAS"),
                                    db::Params{}.set(QStringLiteral("E"), entidade, db::ParamType::Float));
    if (r.isEmpty())
        return QString();
    const QVariant usa = r.value(0, 0);
    // The flag works by exclusion: 0 and 1 both give no printer, while NULL or another value, such
    // as 2, lets the stored name through. The row used is the one with the lowest id.
    if (!usa.isNull() && (usa.toInt() == 0 || usa.toInt() == 1))
        return QString();
    return r.value(0, 1).toString().trimmed();
}

// The city is read once, here, and goes into each request that names it; another company needs
// another object.
EnvioNFSe::EnvioNFSe(db::Connection &c, ClienteManager &cliente, double codigoEmpresa, QString impressora, Log log, PedeChave pedeChave,
                     VerificaCertificado verificaCertificado)
    : m_c(c), m_cliente(cliente), m_codigoEmpresa(codigoEmpresa), m_impressora(std::move(impressora)), m_log(std::move(log)),
      m_pedeChave(std::move(pedeChave)), m_verificaCertificado(std::move(verificaCertificado)), m_cidade(cidadeEmpresa(c, codigoEmpresa))
{
}

// Without the callback the answer counts as not expired and goes on to the normal reading of its
// lines.
bool EnvioNFSe::certificadoVencido(const QString &resposta) const
{
    return m_verificaCertificado && m_verificaCertificado(resposta);
}

void EnvioNFSe::log(const QString &texto, const QColor &cor) const
{
    if (m_log)
        m_log(texto, cor);
}

// The number in the answer wins; the caller's is used only when the server sent none, so the line
// can still be tied to an invoice.
void EnvioNFSe::exibe(const edoc::TRetornoManager &r, const QString &numero)
{
    const LinhaLog l = exibirRetornoNFe(r, QStringLiteral("NFS-e"), r.numero_documento.isEmpty() ? numero : r.numero_documento);
    log(l.texto, l.cor);
}

QString EnvioNFSe::consultarNFSePorHandle(const QString &handle)
{
    return m_cliente.get(caminhoConsultaNFSe("&visao=TspdNFSe&Filtro=handle=", handle));
}

// The number alone is not enough: CNPJ and series narrow it down, since the same number can occur
// in another series or company.
QString EnvioNFSe::consultarNFSePorRps(const QString &numero, const QString &serie)
{
    return m_cliente.get(caminhoConsultaNFSe("&Visao=TspdNFSe&Filtro=cnpj=", m_cliente.cnpj() + QStringLiteral("+and+nrps=") + numero +
                                                                            QStringLiteral("+and+serie=") + serie));
}

QString EnvioNFSe::consultarNFSePorIntegracao(const QString &idIntegracao)
{
    return m_cliente.get(caminhoConsultaNFSe("&visao=TspdNFSe&Filtro=idintegracao=", idIntegracao));
}

// A line without a readable number cannot be looked up, so the line itself becomes the error
// message, which the send loop logs.
QString EnvioNFSe::tratarNFSeJaExistente(const QString &linha)
{
    QString numero, serie;
    if (!rpsJaExistente(linha, numero, serie))
        throw core::Exception(linha);
    return consultarNFSePorRps(numero, serie);
}

// The answer to the resolve is only checked for errors; the fields lerRetornoNFSe needs come from
// the consultation that follows.
QString EnvioNFSe::resolvePorHandle(const QString &handle)
{
    validaException(m_cliente.post(QStringLiteral("nfse/resolve"),
                                       {QStringLiteral("NomeCidade=") + codificaEnvioNFSe(m_cidade), QStringLiteral("Handle=") + codificaEnvioNFSe(handle)}),
                        m_cliente.delimitador());
    return consultarNFSePorHandle(handle);
}

// Turns one line of the send's answer into a consultation line. The "already exists" case comes
// first, because it carries an RPS number to look up and must not reach validaException as a plain
// error.
QString EnvioNFSe::linhaDaResposta(const QString &linha, bool &fim)
{
    if (linha.contains(QLatin1String("EspdManNFSeJaExiste"), Qt::CaseInsensitive))
        return tratarNFSeJaExistente(linha);
    const QString handle = linha.section(m_cliente.delimitador(), 0, 0).trimmed();
    // A line with no handle ends the whole reading, not just this step. The usual case is the
    // empty piece that split leaves after the last line break.
    if (handle.isEmpty()) {
        fim = true;
        return QString();
    }
    validaException(linha, m_cliente.delimitador());
    QString consulta = resolvePorHandle(handle);
    validaException(consulta, m_cliente.delimitador());
    // The town took the RPS but gave no key: the clerk may enter the one its portal shows, then it is resolved again.
    const edoc::TRetornoManager r = lerRetornoNFSe(consulta.section(QStringLiteral("\r\n"), 0, 0), m_cliente.delimitador());
    // The raw word is tested, since lerRetornoNFSe has already folded REJEITADA into D with three
    // others. A callback that returns false keeps the first consultation.
    if (m_pedeChave && consulta.section(m_cliente.delimitador(), 3, 3).trimmed().toUpper() == QLatin1String("REJEITADA") &&
        m_pedeChave(r.numero_documento, r.serie_documento))
        consulta = resolvePorHandle(handle);
    return consulta;
}

// The selection is changed in place: reserved invoices leave with situation P and the number and
// series of the table, while refused ones are logged and stay out of the batch.
void EnvioNFSe::enviarLoteNFSe(QList<NFeSelecionada> &selecao)
{
    log(QStringLiteral("Montando lote de envio NFSe..."));
    QStringList lote = cabecalhoLoteNFSe(m_cidade);
    QHash<qint64, QString> numeros;
    for (NFeSelecionada &n : selecao) {
        // The intent first, committed: whatever happens to the request, the next resolve finds the invoice in P.
        // Only while it is as the selection showed it: another console may have sent it meanwhile.
        if (const edoc::ResultadoSituacao reserva = reservarNFeParaEnvio(m_c, double(n.idNotaFiscal), n.situacao); !reserva) {
            log(reserva.aviso, Qt::red);
            continue;
        }
        n.situacao = QStringLiteral("P");
        // Read again after the reservation, so that the log, the map and the caller's list show
        // the number the row holds now and not the one shown at selection.
        const db::ResultSet numeracao =
            m_c.query(QStringLiteral("SELECT NUMERO_DOCUMENTO, SERIE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                      db::Params{}.set(QStringLiteral("ID"), double(n.idNotaFiscal), db::ParamType::Float));
        if (!numeracao.isEmpty()) {
            n.numeroDocumento = numeracao.value(0, 0).toString();
            n.serie = numeracao.value(0, 1).toString();
        }
        if (m_aoNumerar)
            m_aoNumerar(n.idNotaFiscal);
        edoc::TNFe documento;
        documento.id_nota = int(n.idNotaFiscal);
        gerarNFSe(m_c, documento, {m_cidade, m_impressora});
        lote << documento.NFe;
        // The map has two uses: it gives exibe a number for an answer that brings none, and being
        // empty tells that nothing got into the batch.
        numeros.insert(n.idNotaFiscal, n.numeroDocumento);
        log(QStringLiteral("NFSe ") + n.numeroDocumento + QStringLiteral(" adicionada ao lote."));
    }
    if (numeros.isEmpty())
        return;
    log(QStringLiteral("Enviando Lote...aguardando retorno..."));
    // The batch is one form value, so it is encoded whole; a "&" or a line break in an invoice
    // would otherwise end or alter the field.
    const QString resposta = m_cliente.post(QStringLiteral("nfse/envia"), {QStringLiteral("arquivo=") + codificaEnvioNFSe(lote.join(QStringLiteral("\r\n")))});
    // The manager refuses the whole batch while the company's certificate is expired: the invoices stay in P
    // for the resolve once it is renewed.
    if (certificadoVencido(resposta)) {
        log(resposta.section(m_cliente.delimitador(), -1).trimmed(), Qt::red);
        return;
    }
    for (const QString &linhaEnvio : resposta.split(QStringLiteral("\r\n"))) {
        // The try stands inside the loop, so an error in one invoice's line is logged and the
        // remaining lines are still treated.
        try {
            bool fim = false;
            const QString linha = linhaDaResposta(linhaEnvio, fim);
            if (fim)
                break;
            // Needed for the lines that came through tratarNFSeJaExistente or a second resolve,
            // whose consultations have not been checked yet.
            validaException(linha, m_cliente.delimitador());
            edoc::TRetornoManager r = lerRetornoNFSe(linha.section(QStringLiteral("\r\n"), 0, 0), m_cliente.delimitador());
            tratarRetornoNFSe(r);
            exibe(r, numeros.value(qint64(r.id_documento)));
        } catch (const core::Error &e) {
            log(e.message(), Qt::red);
        } catch (const std::exception &e) {
            log(QString::fromUtf8(e.what()), Qt::red);
        }
    }
}

// Applies the answer to the invoice named by id_documento, so a caller that knows better, like
// resolverNotasNFSe, must set that id first.
void EnvioNFSe::tratarRetornoNFSe(edoc::TRetornoManager &r)
{
    const double id = r.id_documento;
    // An answer the document's situation does not admit (a late rejection of an authorised NFS-e) leaves it as
    // it is, with a line that says so.
    edoc::ResultadoSituacao g;
    // Starts as written, so that a situation without a branch below raises no warning at the end.
    g.gravada = true;
    if (r.situacao == QLatin1String("A")) {
        g = setarNFeAutorizada(m_c, id, r.dataAutorizacao, r.protocolo, QString());
    } else if (r.situacao == QLatin1String("G")) {
        g = setarNFeDenegada(m_c, id);
    } else if (r.situacao == QLatin1String("C")) {
        // Cancelled at the town: the whole cancellation (an NFS-e has no cancellation XML of its own).
        g = setarNFeCancelada(m_c, id, r.protocoloCancelamento, r.dataCancelamento);
    } else if (r.situacao == QLatin1String("P")) {
        g = setarNFeProcessamento(m_c, id);
    } else if (r.situacao == QLatin1String("D")) {
        // Withdrawn from the server only when it goes back to typing here.
        if (edoc::PodeGravarSituacao(m_c, edoc::DocumentoNFe, id, edoc::SituacaoDocumento::Digitacao))
            descartarNFSe(id);
        // Comes after the withdrawal on purpose: if descartarNFSe throws, this line is not
        // reached, and the invoice does not return to typing while the server still holds it.
        g = setarNFeDigitacaoGravada(m_c, id);
    }
    if (!g)
        log(g.aviso, Qt::red);
}

// Settles invoices one at a time and, unlike the send, posts nothing new. An error is logged and
// the next invoice follows, so one unreadable answer does not stop the rest.
void EnvioNFSe::resolverNotasNFSe(const QList<NFeSelecionada> &selecao)
{
    log(QStringLiteral("Resolvendo..."));
    for (const NFeSelecionada &n : selecao) {
        try {
            log(QStringLiteral("NFSe ") + n.numeroDocumento);
            log(QStringLiteral("Consultando primeira tentativa..."));
            // The integration id is tried first because it belongs to this invoice alone; number
            // and series are the second try, for an RPS registered under another id.
            QString resposta = consultarNFSePorIntegracao(QString::number(n.idNotaFiscal));
            validaException(resposta, m_cliente.delimitador());
            if (!nfseEncontrada(resposta)) {
                log(QString::fromUtf8("  NFSe não localizada..."));
                log(QStringLiteral("Consultando segunda tentativa......"));
                resposta = consultarNFSePorRps(n.numeroDocumento, n.serie);
                validaException(resposta, m_cliente.delimitador());
            }
            // Tests whichever answer came last: the first one if it found the invoice, otherwise
            // that of the second try.
            if (nfseEncontrada(resposta)) {
                log(QStringLiteral("Resolvendo NFSe..."));
                edoc::TRetornoManager r = lerRetornoNFSe(resposta.section(QStringLiteral("\r\n"), 0, 0), m_cliente.delimitador());
                // Found by number and series, the RPS may carry another integration id: it is this invoice's.
                r.id_documento = double(n.idNotaFiscal);
                tratarRetornoNFSe(r);
                exibe(r, n.numeroDocumento);
            } else {
                // Neither search found it, so the server has nothing to withdraw and the invoice
                // goes straight back to typing, ready to be sent again.
                setarNFeDigitacaoGravada(m_c, double(n.idNotaFiscal));
                log(QString::fromUtf8("  NFSe não localizada, envie-a novamente..."));
            }
        } catch (const core::Error &e) {
            log(e.message(), Qt::red);
        } catch (const std::exception &e) {
            log(QString::fromUtf8(e.what()), Qt::red);
        }
    }
}

// Asks for a single row with a single field, so the first line of the answer is the handle itself
// and needs no splitting. An invoice the server does not know throws and never yields an empty
// handle.
QString EnvioNFSe::consultarHandleNFSe(double idNota)
{
    const QString id = QString::number(qint64(idNota));
    const QString resposta = m_cliente.get(QStringLiteral("nfse/consulta?limite=1&Campos=handle&Visao=TspdNFSe&Filtro=cnpj=") + m_cliente.cnpj() +
                                           QStringLiteral("+and+idintegracao=") + id);
    validaException(resposta, m_cliente.delimitador());
    if (!nfseEncontrada(resposta))
        throw core::Exception(QString::fromUtf8("NFSe não encontrada no Manager e-Doc! CNPJ ") + m_cliente.cnpj() + QString::fromUtf8("Código Integração: ") +
                              id);
    return resposta.section(QStringLiteral("\r\n"), 0, 0).trimmed();
}

// The server withdraws by handle, so the id is first exchanged for one. A failure in either
// request throws with a prefix, which keeps tratarRetornoNFSe from changing the invoice.
void EnvioNFSe::descartarNFSe(double idNota)
{
    try {
        const QString handle = consultarHandleNFSe(idNota);
        validaException(m_cliente.post(QStringLiteral("nfse/descarta"),
                                           {QStringLiteral("NomeCidade=") + codificaEnvioNFSe(m_cidade), QStringLiteral("handle=") + codificaEnvioNFSe(handle)}),
                            m_cliente.delimitador());
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Problemas ao descartar NFse do Manager e-Doc!") + e.message());
    }
}

// Sends one request per address of type FA, in the order of registration. Failures of type
// core::Error end in the log and do not reach the caller.
void EnvioNFSe::enviarEmailNFSe(int idNota, const QString &nomeDest, const QString &numero, double idEntidadeDest)
{
    try {
        const QString assunto = QString::fromUtf8("Envio de Nota de Serviço Eletronica - ") + numero;
        const QString texto = QStringLiteral("Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero documento: ") + numero;
        log(QStringLiteral("Configurando envio de email..."));
        log(QString::fromUtf8("Carregando parâmetros..."));
        const db::ResultSet emails =
            m_c.query(QStringLiteral("SELECT EMAIL FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :E AND TIPO_MAIL = 'FA' ORDER BY ID_ENTIDADE_EMAIL"),
                      db::Params{}.set(QStringLiteral("E"), idEntidadeDest, db::ParamType::Float));
        if (emails.isEmpty()) {
            log(QString::fromUtf8("Não existe email cadastrado para destinatário: ") + nomeDest + QStringLiteral(", nota :") + numero, Qt::red);
            return;
        }
        // The try surrounds the loop, so a refused address also ends the sending to those after
        // it; the ones before it have already gone out.
        for (int i = 0; i < emails.rowCount(); ++i) {
            const QStringList linhas{QStringLiteral("EmailTomador=") + emails.value(i, 0).toString().trimmed(),
                                     QStringLiteral("Handle=") + consultarHandleNFSe(idNota),
                                     QStringLiteral("CNPJ=") + m_cliente.cnpj(),
                                     QStringLiteral("NomeCidade=") + m_cidade,
                                     QStringLiteral("Assunto=") + assunto,
                                     QStringLiteral("Texto=") + texto};
            log(QStringLiteral("Enviando email..."));
            // Here the lines form one body that is encoded whole, line breaks included, while the
            // other posts encode each field on its own.
            const QString resposta = m_cliente.postCorpo(QStringLiteral("nfse/email"), QUrl::toPercentEncoding(linhas.join(QStringLiteral("\r\n"))));
            log(QStringLiteral("Recuperando retorno..."));
            validaException(resposta, m_cliente.delimitador());
            log(resposta.trimmed() + QStringLiteral("! Nota: ") + numero + QString::fromUtf8(" ! Destinatário :") + nomeDest, VerdeEnvioNFSe);
        }
    } catch (const core::Error &e) {
        log(e.message(), Qt::red);
    }
}

} // namespace korva::edoc_manager
