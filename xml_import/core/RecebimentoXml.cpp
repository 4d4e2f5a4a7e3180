/*
 * Brings fiscal XML documents in by two routes: one NF-e fetched from the document server by its
 * access key, or the XML files of a folder. For the first, leParametrosRecebimento supplies the
 * settings of buscaXmlNFe, and the answer has to pass through trataRetornoManager before it is
 * read as XML, because the server reports its errors as text. For the second, lePasta sorts the
 * files into documents and refusals, and importaLote passes each document to the caller's import
 * function, confirms the result in the database and moves the file to the backup folder. Problems
 * are thrown as core::Error, except those of a single file in a folder, which become refusals so
 * that the remaining files go on.
 */
#include "xml_import/core/RecebimentoXml.h"

#include "platform/fiscal/IdentificacaoFiscal.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/PreviewDanfe.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "entry_invoice/core/ExportacaoXml.h"
#include "entry_invoice/core/ManifestacaoDestinatario.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/soap/HttpExchange.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrlQuery>

#include <memory>

namespace korva::xml_import {

using namespace korva;
using entry_invoice::caminhoAbaixoDe;
using entry_invoice::nomeArquivoSimples;

namespace {

// 16,777,216 bytes, applied to the server's answer and to each file of a folder.
constexpr qsizetype TamanhoMaximoXml = 16 * 1024 * 1024;
// Prefix of the preference names, ending in a single backslash: the field "Pasta" is stored as
// "NotaEntradaImportacaoXML\Pasta". Changing it would orphan the folders already remembered.
const QString ChavePreferencias = QStringLiteral("NotaEntradaImportacaoXML\\");

// Reads the accented literals as UTF-8. In retornaVersaoCTe and moveXml a parameter of the same
// name hides this function.
QString texto(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// --- Company parameters --------------------------------------------------------------------------------

QString enderecoServidor(const QString &host, const QString &porta)
{
    const QString h = host.trimmed();
    if (h.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return h + QLatin1Char(':') + porta.trimmed();
    return QStringLiteral("http://") + h + QLatin1Char(':') + porta.trimmed();
}

ParametrosRecebimento leParametrosRecebimento(db::Connection &conexao, double codigoEmpresa)
{
    const entry_invoice::ParametrosXmlEmpresa x = entry_invoice::LeParametrosXmlEmpresa(conexao, codigoEmpresa);
    // The entries refer to the strings of `x` without copying them, so `x` must live until the
    // loop ends. Their order decides which message appears when several settings are blank.
    const struct
    {
        const QString &valor;
        const char *mensagem;
    } exigidos[] = {{x.host, "Atenção! Host não configurado!"},   {x.porta, "Atenção! Porta não configurada!"},
                    {x.grupo, "Atenção! Grupo não configurado!"}, {x.usuario, "Atenção! Usuario não configurado!"},
                    {x.senha, "Atenção! Senha não configurada!"}, {x.delimitador, "Atenção! Delimitador não configurado!"}};
    // Throws where servidorDocumentos shows a warning, and also requires the delimiter, which
    // trataRetornoManager needs to cut the server's error texts.
    for (const auto &e : exigidos)
        if (e.valor.trimmed().isEmpty())
            throw core::Error(texto(e.mensagem));
    ParametrosRecebimento p;
    p.host = x.host;
    p.porta = x.porta;
    p.grupo = x.grupo;
    p.usuario = x.usuario;
    p.senha = x.senha;
    p.delimitador = x.delimitador;
    p.cnpj = x.cnpj;
    // Not among the required settings: a null value simply leaves the environment empty.
    p.ambiente = conexao
                     .scalar(QStringLiteral("SELECT IDENTIFICACAO_AMBIENTE_NFE FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                             db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa))
                     .toString()
                     .trimmed();
    // Derived from host and port, so it comes after them and has to be rebuilt if either changes.
    p.serverUrl = enderecoServidor(p.host, p.porta);
    return p;
}

QUrl enderecoXmlNFe(const ParametrosRecebimento &p, const QString &chave)
{
    QUrl url(p.serverUrl);
    url.setPath(QStringLiteral("/ManagerAPIWeb/nfe/xml"));
    QUrlQuery q;
    // The values are percent-encoded beforehand because QUrlQuery leaves a plus sign as it is, and
    // servers commonly read that as a space. A group "A+B" travels as "A%2BB".
    q.addQueryItem(QStringLiteral("ChaveNota"), QString::fromLatin1(QUrl::toPercentEncoding(chave.trimmed())));
    q.addQueryItem(QStringLiteral("encode"), QStringLiteral("true"));
    q.addQueryItem(QStringLiteral("grupo"), QString::fromLatin1(QUrl::toPercentEncoding(p.grupo)));
    q.addQueryItem(QStringLiteral("cnpj"), QString::fromLatin1(QUrl::toPercentEncoding(p.cnpj)));
    url.setQuery(q);
    return url;
}

QByteArray buscaXmlNFe(const ParametrosRecebimento &p, const QString &chave, int tempoLimiteMs)
{
    const QUrl url = enderecoXmlNFe(p, chave);
    // Stops a bad configuration before any network access, with a message about the address
    // instead of one about communication.
    if (!url.isValid() || url.host().isEmpty())
        throw core::Error(QStringLiteral("O endereço do gerenciador de documentos configurado não é válido."));
    const QString servidor = descricaoServidor(url);
    QNetworkAccessManager rede;
    // Group and CNPJ travel twice, in the address and in the headers set by pedidoGerenciador; the
    // login goes in a header alone.
    const soap::HttpExchange troca = soap::exchangeHttp(rede, QByteArrayLiteral("GET"), pedidoGerenciador(url, p.cnpj, p.grupo, p.usuario, p.senha), {},
                                                        tempoLimiteMs, TamanhoMaximoXml);
    if (troca.timedOut)
        throw core::Error(QStringLiteral("O gerenciador de documentos em %1 não respondeu a tempo ao pedir o XML da nota.").arg(servidor));
    if (troca.tooLarge)
        throw core::Error(QStringLiteral("O gerenciador de documentos em %1 enviou um XML maior que o permitido.").arg(servidor));
    const int status = troca.status;
    // No HTTP answer was received. This has to be tested before the check for 200, which would
    // otherwise report a refusal with HTTP 0.
    if (status == 0)
        throw core::Error(QStringLiteral("Não foi possível comunicar com o gerenciador de documentos em %1 ao pedir o XML da nota.").arg(servidor));
    // A status 500 whose text contains "Exception" is returned like a normal answer, so a result
    // from here is not yet known to be XML.
    const QByteArray &corpo = troca.body;
    // The manager answers its own errors as text: they are read by trataRetornoManager.
    if (status != 200 && !QString::fromUtf8(corpo).toUpper().contains(QLatin1String("EXCEPTION")))
        throw core::Error(QStringLiteral("O gerenciador de documentos em %1 recusou o pedido do XML da nota (HTTP %2).").arg(servidor).arg(status));
    return corpo;
}

// --- Version and hand-off ----------------------------------------------------------------------------------

QString retornaVersaoNFe(const QString &retorno, const QString &atual)
{
    // Version 2.00 ends the search at once, even if another version also occurs. Otherwise the
    // later test wins: a text with both "3.10" and "4.00" gives "4.00", and one with none of the
    // three gives `atual` back. This is a plain text search, so an attribute in single quotes is
    // not found.
    if (retorno.contains(QLatin1String("versao=\"2.00\"")))
        return QStringLiteral("2.00");
    QString versao = atual;
    if (retorno.contains(QLatin1String("versao=\"3.10\"")))
        versao = QStringLiteral("3.10");
    if (retorno.contains(QLatin1String("versao=\"4.00\"")))
        versao = QStringLiteral("4.00");
    return versao;
}

QString retornaVersaoCTe(const QByteArray &texto)
{
    xml::Document doc;
    try {
        // Unlike the NF-e version, this one is read from the root element, so the text must parse.
        // The parser's error is turned into a core::Error with a readable message.
        doc = xml::Document::parse(texto);
    } catch (const xml::EXMLParseError &e) {
        throw core::Error(mensagemXmlIlegivel(e, texto));
    }
    const xml::Node raiz = doc.documentElement();
    if (raiz.isNull())
        throw core::Error(QStringLiteral("O XML do CT-e está vazio."));
    return raiz.attribute("versao");
}

JanelaImportacao janelaDaVersao(const QString &especie, const QString &versao)
{
    // An NF-e has three outcomes: 4.00 is current, 2.00 and 3.10 are old, and anything else, an
    // empty version included, is refused.
    if (especie.compare(QLatin1String("NFE"), Qt::CaseInsensitive) == 0) {
        if (versao == QLatin1String("4.00"))
            return JanelaImportacao::Atual;
        if (versao == QLatin1String("2.00") || versao == QLatin1String("3.10"))
            return JanelaImportacao::Antiga;
        return JanelaImportacao::Recusada;
    }
    // Any other kind is treated as a CT-e and is never refused: whatever is not 3.00 or 4.00, an
    // empty version included, counts as old.
    if (versao == QLatin1String("3.00") || versao == QLatin1String("4.00"))
        return JanelaImportacao::Atual;
    return JanelaImportacao::Antiga;
}

QString mensagemLayoutAntigo()
{
    return QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10 não disponível.");
}

QString mensagemVersaoNaoSuportada()
{
    return QStringLiteral("Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!");
}

// --- Manager answers and texts -----------------------------------------------------------------------------

QString mensagemNotaNaoEncontrada()
{
    return QStringList{texto("Nota Fiscal não encontrada! "),
                       QStringLiteral("Por favor, verifique estes passos:"),
                       QString(),
                       QStringLiteral("1) Integridade do XML ( Pode estar corrompido)."),
                       texto("2) Está salvo em formato ANSI."),
                       QStringLiteral("Caso afirmativo siga os seguintes passos:"),
                       QStringLiteral("1) Descarte o XML enviado pelo fornecedor."),
                       QStringLiteral("2) Efetue o download do XML no site da receita federal utilizando a chave de acesso da nota e o "
                                      "Certificado Digital."),
                       QStringLiteral("3) Salve em formato ANSI."),
                       QStringLiteral("4) Importe novamente na pasta do edoc."),
                       QStringLiteral("5) Tente novamente.")}
        .join(QStringLiteral("\r\n"));
}

void trataRetornoManager(const QString &retorno, const QString &delimitador)
{
    const QString maiusculo = retorno.toUpper();
    // An answer without the word is left alone and the function simply returns, so returning
    // normally is the sign that the caller may go on.
    if (!maiusculo.contains(QLatin1String("EXCEPTION")))
        return;
    // Tested before the general case because it replaces the server's text with the list of steps.
    // The message is shown here and thrown as well, so that the caller stops too.
    if (maiusculo.contains(QLatin1String("ESPDMANNFEHANDLENOTFOUNDEXCEPTION"))) {
        const QString m = mensagemNotaNaoEncontrada();
        core::MessageDlg(m, core::mtWarning, core::mbOK);
        throw core::Error(m);
    }
    QString resto = retorno;
    // Drops what stands before the second delimiter. With "|", "EErro|12|Servidor ocupado" becomes
    // "Servidor ocupado"; with a single delimiter the text after it remains, and with none, or an
    // empty delimiter setting, the whole answer is thrown.
    if (!delimitador.isEmpty())
        for (int i = 0; i < 2; ++i) {
            const qsizetype p = resto.indexOf(delimitador);
            if (p >= 0)
                resto = resto.mid(p + delimitador.size());
        }
    throw core::Error(resto);
}

QString retiraCaracteres(QString r)
{
    // In this order, each to every occurrence; some pairs repeat on purpose (a later one finds what an
    // earlier one left).
    static const std::vector<std::pair<QString, QString>> trocas = [] {
        // Built on the first call and reused afterwards. The order of the pairs is part of the
        // result, since each replacement works on what the previous ones left.
        std::vector<std::pair<QString, QString>> t;
        const auto troca = [&t](const char *de, const char *para) { t.emplace_back(QString::fromUtf8(de), QString::fromUtf8(para)); };
        // Adds one pair per letter of `letras`, all with the same replacement.
        const auto grupo = [&](const char *letras, const char *para) {
            const QString l = QString::fromUtf8(letras);
            for (const QChar c : l)
                t.emplace_back(QString(c), QString::fromUtf8(para));
        };
        grupo("ÁÀÂÄÃ", "A");
        grupo("áàâäã", "a");
        grupo("ÉÈÊË", "E");
        grupo("éèêë", "e");
        grupo("ÍÌÎÏ", "I");
        grupo("íìîï", "i");
        grupo("ÓÒÔÖÕ", "O");
        grupo("óòôöõ", "o");
        grupo("ÚÙÛÜ", "U");
        grupo("úùûü", "u");
        troca("Ç", "C");
        troca("ç", "c");
        troca("ý", "y");
        troca("Ý", "Y");
        // Symbols become letters wherever they stand, so "A&B" gives "AeB".
        troca("%", "e");
        troca("$", "s");
        troca("&", "e");
        troca("#", "e");
        troca("@", "a");
        troca("°", "");
        troca("#", "e");
        for (const char *c : {"º", "ª", "^", "~", "´", "`"})
            troca(c, "");
        for (const auto &[de, para] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"Å", "A"}, {"Æ", "A"}, {"Ð", "D"}, {"Ò", "O"}, {"Ø", "O"}, {"Ý", "Y"}, {"Þ", "P"}, {"ß", "B"}, {"ð", "O"},
                 {"ø", "O"}, {"ý", "y"}, {"þ", "P"}, {"ÿ", "y"}})
            troca(de, para);
        // Repairs UTF-8 text that was read as a single-byte encoding. "Ç" then arrives as "Ã‡";
        // the letter groups have already made it "A‡", which gives "C" here. In the same way "Ã£"
        // passes through "A£" to "a", and "Ã©" through "A©" to "e". These pairs must follow the
        // letter groups and precede the removal of the lone symbols, or they would find nothing.
        for (const auto &[de, para] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"Ã‡Ãƒ", "CA"}, {"*", ""}, {"A‡", "C"}, {"i»¿", ""}, {"¿", ""}, {"A§", "C"}, {"A£", "a"}, {"‡", ""}, {"A£o", "ao"},
                 {"A©", "e"}, {"§", ""}, {"£", ""}, {"‡", ""}, {"£", ""}, {"©", ""}})
            troca(de, para);
        return t;
    }();
    for (const auto &[de, para] : trocas)
        r.replace(de, para);
    return r;
}

// --- Checks of an NF-e -----------------------------------------------------------------------------------------

std::optional<QString> notaJaCadastrada(db::Connection &conexao, double codigoEmpresa, const QString &chave)
{
    // Cancelled invoices ('C') do not count, so their key can be entered again. COALESCE makes a
    // null situation count as registered; a plain comparison with null would drop the row. The
    // search covers the given company alone, and the order by sequence makes the message name the
    // earliest invoice.
    const db::ResultSet r = conexao.query(QStringLiteral("SELECT NOTA_ENTRADA, DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA "
                                                         "WHERE CODIGO_EMPRESA = :EMPRESA AND CHAVE_ACESSO_NFE = :CHAVE "
                                                         "AND COALESCE(SITUACAO, 'A') <> 'C' ORDER BY SEQUENCIAL_NOTA_ENTRADA"),
                                          db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa).set(QStringLiteral("CHAVE"), chave.trimmed()));
    if (r.isEmpty())
        return std::nullopt;
    const QVariant data = r.value(0, QStringLiteral("DATA_ENTRADA"));
    // The result is a finished message, but lePasta and importaLote use just its presence, as a
    // yes or no.
    return texto("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema") + QStringLiteral("\r\n\r\nDocumento: ")
           + r.value(0, QStringLiteral("NOTA_ENTRADA")).toString() + QStringLiteral("\r\nData de Entrada: ")
           + data.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

bool destinatarioConfere(db::Connection &conexao, double codigoEmpresa, const QString &cnpjDestinatario)
{
    const QString cgc = conexao
                            .scalar(QStringLiteral("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"),
                                    db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa))
                            .toString();
    const QString empresa = fiscal::documentoSemMascara(cgc);
    // Both sides are compared after documentoSemMascara. The empty test keeps a company without a
    // CGC from matching a document that has no recipient CNPJ.
    return !empresa.isEmpty() && empresa == fiscal::documentoSemMascara(cnpjDestinatario);
}

std::optional<double> fornecedorDoEmitente(db::Connection &conexao, const QString &cnpjEmitente)
{
    // MIN chooses the lowest code when the entity has several suppliers. It also yields one null
    // row when there is none, which the test below turns into nullopt. The CNPJ is merely trimmed,
    // so it must already have the form stored in CPF_CNPJ.
    const QVariant f = conexao.scalar(QStringLiteral("SELECT MIN(F.CODIGO_FORNECEDOR) FROM KORVA_VEN.ENTIDADE E "
                                                     "JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE WHERE E.CPF_CNPJ = :CNPJ"),
                                      db::Params{}.set(QStringLiteral("CNPJ"), cnpjEmitente.trimmed()));
    if (f.isNull())
        return std::nullopt;
    return f.toDouble();
}

// --- Folders remembered per user ---------------------------------------------------------------------------

void salvarRegistro(db::Connection &conexao, const QString &dir, const QString &campo)
{
    // The user is stored in capitals and carregarRegistro searches the same way; the two must
    // agree or the value is not found again.
    const db::Params p = db::Params{}
                             .set(QStringLiteral("USUARIO"), conexao.user().toUpper())
                             .set(QStringLiteral("PREFERENCIA"), QString(ChavePreferencias + campo))
                             .set(QStringLiteral("VALOR"), dir);
    // Delete and insert replace the old value without needing to know whether there was one. They
    // share a transaction so that a failed insert does not cost the user the previous folder.
    db::Transaction t(conexao);
    conexao.execute(QStringLiteral("DELETE FROM KORVA.USUARIO_PREFERENCIAS WHERE USUARIO = :USUARIO AND PREFERENCIA = :PREFERENCIA"), p);
    conexao.execute(QStringLiteral("INSERT INTO KORVA.USUARIO_PREFERENCIAS (USUARIO, PREFERENCIA, VALOR) VALUES (:USUARIO, :PREFERENCIA, :VALOR)"), p);
    t.commit();
}

QString carregarRegistro(db::Connection &conexao, const QString &campo)
{
    try {
        // Covers a missing preference and a failed query alike: the caller gets an empty text and
        // cannot tell the two apart.
        return conexao
            .scalar(QStringLiteral("SELECT VALOR FROM KORVA.USUARIO_PREFERENCIAS WHERE USUARIO = :USUARIO AND PREFERENCIA = :PREFERENCIA"),
                    db::Params{}.set(QStringLiteral("USUARIO"), conexao.user().toUpper()).set(QStringLiteral("PREFERENCIA"), QString(ChavePreferencias + campo)))
            .toString();
    } catch (const std::exception &) {
        return {}; // a value that cannot be read is an empty one
    }
}

// --- A folder of documents ---------------------------------------------------------------------------------

namespace {

// Kind, key and version of a document; the refusal's reason when it is not one the import takes.
std::optional<QString> classifica(DocumentoPasta &d)
{
    xml::Document doc;
    try {
        // Fills `d` step by step and stops at the first reason for refusal, so its fields are
        // complete when nullopt is returned.
        doc = xml::Document::parse(d.texto);
    } catch (const xml::EXMLParseError &) {
        return QStringLiteral("arquivo ilegível (não é um XML válido)");
    }
    const xml::Node raiz = doc.documentElement();
    // The local name ignores a namespace prefix. Both the bare document and the one wrapped with
    // its protocol are taken, and the comparison respects capitals.
    const QString nome = raiz.isNull() ? QString() : raiz.localName();
    if (nome == QLatin1String("nfeProc") || nome == QLatin1String("NFe"))
        d.especie = QStringLiteral("NFE");
    else if (nome == QLatin1String("cteProc") || nome == QLatin1String("CTe"))
        d.especie = QStringLiteral("CTE");
    else
        return QStringLiteral("o arquivo não é uma NF-e nem um CT-e");
    // Takes the key from the Id attribute of the document's main element, without its "NFe" or
    // "CTe" prefix. The attribute may stand anywhere in the tag, but in double quotes. The
    // expression is compiled once, on the first call.
    static const QRegularExpression id(QStringLiteral("<inf(?:NFe|Cte)\\b[^>]*\\bId=\"(?:NFe|CTe)(%1)\"").arg(QLatin1String(fiscal::PadraoChaveAcesso)));
    const QRegularExpressionMatch m = id.match(QString::fromUtf8(d.texto));
    if (!m.hasMatch())
        return QStringLiteral("o documento não tem chave de acesso");
    d.chave = m.captured(1);
    // The NF-e version is searched for in the whole text, the CT-e version is read from the root,
    // wrapped or not.
    d.versao = d.especie == QLatin1String("NFE") ? retornaVersaoNFe(QString::fromUtf8(d.texto)) : raiz.attribute("versao");
    // janelaDaVersao refuses NF-e versions alone, so the message after the switch, which speaks of
    // the NF-e layout, is not reached by a CT-e.
    switch (janelaDaVersao(d.especie, d.versao)) {
    case JanelaImportacao::Atual:
        return std::nullopt;
    case JanelaImportacao::Antiga:
        return mensagemLayoutAntigo();
    case JanelaImportacao::Recusada:
        break;
    }
    return mensagemVersaoNaoSuportada();
}

} // namespace

LotePasta lePasta(db::Connection &conexao, double codigoEmpresa, const QString &pasta, const QString &filtro)
{
    LotePasta lote;
    const QDir dir(pasta);
    // The blank test is needed because an empty QDir stands for the program's current folder,
    // which exists and would be read instead.
    if (pasta.trimmed().isEmpty() || !dir.exists())
        throw core::Error(texto("A pasta informada não existe: ") + pasta);
    // Hidden and system files are listed too, but no subfolders. The order by name settles which
    // file wins when a key is repeated.
    const QFileInfoList arquivos = dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QHash<QString, qsizetype> porChave; // key -> index in lote.documentos
    for (const QFileInfo &fi : arquivos) {
        const QString nome = fi.fileName();
        // A file outside the filter is passed over silently and does not appear among the
        // refusals. The filter matches any part of the name and respects capitals.
        if (!filtro.isEmpty() && !nome.contains(filtro))
            continue;
        if (fi.isSymLink() || !nomeArquivoSimples(nome)) {
            lote.recusas.push_back({nome, texto("não é um arquivo comum da pasta")});
            continue;
        }
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) {
            lote.recusas.push_back({nome, texto("arquivo ilegível (não foi possível abrir)")});
            continue;
        }
        // The size is checked before reading, so that a huge file is not loaded into memory; one
        // of exactly the limit still passes.
        if (f.size() > TamanhoMaximoXml) {
            lote.recusas.push_back({nome, texto("arquivo maior que o permitido")});
            continue;
        }
        DocumentoPasta d;
        d.arquivo = nome;
        // The bytes are kept as read, because importaLote later writes this same content to the
        // backup folder.
        d.texto = f.readAll();
        // Has to run before the two checks below, which use the key it fills in.
        if (const std::optional<QString> motivo = classifica(d)) {
            lote.recusas.push_back({nome, *motivo});
            continue;
        }
        if (const std::optional<QString> existente = notaJaCadastrada(conexao, codigoEmpresa, d.chave)) {
            lote.recusas.push_back({nome, texto("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema")});
            continue;
        }
        // If a.xml and b.xml hold the same key, b.xml takes the place of a.xml in the list and
        // a.xml is refused with a reason naming b.xml. The index in porChave stays valid because
        // the position does not change.
        const auto anterior = porChave.constFind(d.chave);
        if (anterior != porChave.constEnd()) {
            // The last one found counts.
            DocumentoPasta &antes = lote.documentos[*anterior];
            // Must come before the assignment below, which overwrites the earlier file's name.
            lote.recusas.push_back({antes.arquivo, texto("chave de acesso repetida na pasta (vale o arquivo ") + nome + QLatin1Char(')')});
            antes = std::move(d);
            continue;
        }
        // The size before push_back is the index the new document will get. The key is copied here
        // first because the next line moves `d` away.
        porChave.insert(d.chave, qsizetype(lote.documentos.size()));
        lote.documentos.push_back(std::move(d));
    }
    return lote;
}

bool moveXml(const QString &pasta, const QString &pastaBackup, const QString &arquivo, const QByteArray &texto)
{
    // Without a plain file name or a backup folder nothing is touched and the original stays where
    // it is.
    if (!nomeArquivoSimples(arquivo) || pastaBackup.trimmed().isEmpty())
        return false;
    const QString origem = QDir(pasta).filePath(arquivo);
    if (!QFileInfo(origem).isFile())
        return false;
    // Creates missing parent folders as well, and also succeeds when the folder already exists.
    if (!QDir().mkpath(pastaBackup))
        return false;
    const QString destino = caminhoAbaixoDe(pastaBackup, {arquivo});
    if (destino.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed copy leaves
    // an earlier backup of the same name intact. The content is the text that was imported, not a
    // new reading of the file.
    QSaveFile copia(destino);
    if (!copia.open(QIODevice::WriteOnly) || copia.write(texto) != texto.size() || !copia.commit())
        return false;
    // The original is deleted after the copy is committed. If the deletion fails, the result is
    // false although the backup already exists.
    return QFile::remove(origem);
}

ResultadoLote importaLote(db::Connection &conexao, double codigoEmpresa, const QString &pasta, const QString &pastaBackup,
                          const LotePasta &lote, const std::function<void(const DocumentoPasta &)> &importa)
{
    ResultadoLote r;
    // Starts from the refusals of the reading, so that one report covers both stages.
    r.recusas = lote.recusas;
    for (const DocumentoPasta &d : lote.documentos) {
        try {
            importa(d);
        } catch (const core::EAbort &) {
            // Ends the whole run instead of refusing one file, and stands ahead of the general
            // handlers, which could otherwise take it for a refusal. The result gathered so far is
            // not returned, while files already moved stay in the backup folder.
            throw;
        } catch (const core::Error &e) {
            r.recusas.push_back({d.arquivo, e.message()});
            continue;
        } catch (const std::exception &e) {
            r.recusas.push_back({d.arquivo, QString::fromUtf8(e.what())});
            continue;
        }
        // `importa` returns nothing, so success is judged by whether the invoice now exists. An
        // import left without saving ends here, and its file stays in the folder for another run.
        if (!notaJaCadastrada(conexao, codigoEmpresa, d.chave)) {
            r.recusas.push_back({d.arquivo, texto("documento não importado")});
            continue;
        }
        // A failed move does not undo the import. The file is listed as a refusal with that
        // reason, and if it is still in the folder at the next reading, lePasta refuses it as
        // already registered.
        if (moveXml(pasta, pastaBackup, d.arquivo, d.texto))
            r.importados << d.arquivo;
        else
            r.recusas.push_back({d.arquivo, texto("importado, mas não foi possível movê-lo para a pasta de backup")});
    }
    return r;
}

QString relatorioRecusas(const std::vector<RecusaPasta> &recusas)
{
    // One line per refusal, as in "a.xml: documento não importado", with no line break after the
    // last; an empty list gives an empty text.
    QStringList linhas;
    for (const RecusaPasta &r : recusas)
        linhas << r.arquivo + QStringLiteral(": ") + r.motivo;
    return linhas.join(QStringLiteral("\r\n"));
}

} // namespace korva::xml_import
