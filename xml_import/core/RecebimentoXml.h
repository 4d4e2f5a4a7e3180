#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::xml_import {

// What the "Dados XML" dialog decides without widgets: the company's document-manager parameters, the
// document's kind and layout version, the import window a version goes to, the manager's error answers,
// the checks an NF-e passes before its import, the folders remembered per user, and the intake of a
// folder of documents with the move of the imported ones into the backup folder.

// --- Company parameters --------------------------------------------------------------------------------

struct ParametrosRecebimento
{
    QString host, porta, grupo, usuario, senha, delimitador, cnpj;
    QString ambiente;  // IDENTIFICACAO_AMBIENTE_NFE ("1" = production)
    QString serverUrl; // "http://host:port" (the host as given when it starts with "http")
};
// The company's parameters; each missing one raises, in this order, "Atenção! Host não configurado!",
// "... Porta não configurada!", "... Grupo não configurado!", "... Usuario não configurado!",
// "... Senha não configurada!", "... Delimitador não configurado!".
ParametrosRecebimento leParametrosRecebimento(korva::db::Connection &conexao, double codigoEmpresa);
// ServerURL of the host and port.
QString enderecoServidor(const QString &host, const QString &porta);
// The address of an NF-e's XML on the manager: ServerURL + "/ManagerAPIWeb/nfe/xml" with ChaveNota,
// encode=true, grupo and cnpj as query values (each one encoded).
QUrl enderecoXmlNFe(const ParametrosRecebimento &p, const QString &chave);
// The GET of that address with the headers "encode", "cnpj", "grupo" and basic authentication; the body is
// the document. A failure (no answer, HTTP error, time out) raises a Portuguese text that names the server
// but never the credentials.
QByteArray buscaXmlNFe(const ParametrosRecebimento &p, const QString &chave, int tempoLimiteMs = 30000);

// --- Version and hand-off ----------------------------------------------------------------------------------

// NF-e: the layout version found in the text ('versao="2.00"', else "3.10" and "4.00", the latter winning);
// `atual` when none occurs.
QString retornaVersaoNFe(const QString &retorno, const QString &atual = {});
// CT-e: the `versao` of the document's root (cteProc or CTe); raises when the text is not a readable XML.
QString retornaVersaoCTe(const QByteArray &texto);

enum class JanelaImportacao { Atual, Antiga, Recusada };
// The import window of a version: NF-e 4.00 and CT-e 3.00/4.00 the current one; NF-e 2.00/3.10 and the other
// CT-e layouts the older ones; any other NF-e refused.
JanelaImportacao janelaDaVersao(const QString &especie, const QString &versao);
// Why a document of the older layouts is not imported.
QString mensagemLayoutAntigo();
// The refusal of an NF-e of an unknown layout.
QString mensagemVersaoNaoSuportada();

// --- Manager answers and texts -----------------------------------------------------------------------------

// Nothing unless the upper-cased text contains "EXCEPTION". The manager's "not found" gives the long
// explanation (shown as a warning first); any other error raises what follows the second `delimitador`.
void trataRetornoManager(const QString &retorno, const QString &delimitador);
QString mensagemNotaNaoEncontrada();
// The text with accents, symbols and wrongly decoded sequences replaced by plain letters.
QString retiraCaracteres(QString retorno);

// --- Checks of an NF-e -----------------------------------------------------------------------------------------

// The error text when the company already has an entry invoice with the key (not cancelled).
std::optional<QString> notaJaCadastrada(korva::db::Connection &conexao, double codigoEmpresa, const QString &chave);
// Whether the recipient's CNPJ (digits compared) is the company's CGC.
bool destinatarioConfere(korva::db::Connection &conexao, double codigoEmpresa, const QString &cnpjDestinatario);
// The supplier registered for the issuer's CNPJ or CPF.
std::optional<double> fornecedorDoEmitente(korva::db::Connection &conexao, const QString &cnpjEmitente);

// The names from outside are checked with entry_invoice's nomeArquivoSimples / caminhoAbaixoDe.

// --- Folders remembered per user ---------------------------------------------------------------------------

// The values "caminho" and "caminhoBackup" of the XML import, kept per database user in the user
// preferences; an unknown one reads empty.
void salvarRegistro(korva::db::Connection &conexao, const QString &dir, const QString &campo);
QString carregarRegistro(korva::db::Connection &conexao, const QString &campo);

// --- A folder of documents ---------------------------------------------------------------------------------

struct DocumentoPasta
{
    QString arquivo; // the file's name in the folder
    QByteArray texto;
    QString especie; // "NFE" or "CTE"
    QString versao;
    QString chave;
};
struct RecusaPasta
{
    QString arquivo;
    QString motivo;
};
struct LotePasta
{
    std::vector<DocumentoPasta> documentos;
    std::vector<RecusaPasta> recusas;
};
// Every "*.xml" of `pasta` whose name contains `filtro` (all of them when empty), in name order. Refused,
// each with its reason: a file that cannot be read or is not a well-formed XML, one that is neither an NF-e
// nor a CT-e or has no access key, an older or unknown layout, a key the company already has as an entry
// invoice, and a key that occurs again in the folder (the last file found counts; the earlier ones are
// refused).
LotePasta lePasta(korva::db::Connection &conexao, double codigoEmpresa, const QString &pasta, const QString &filtro = {});

// Moves `arquivo` of `pasta` into `pastaBackup` (created with its parents): `texto` is written there under
// the same name and the source is removed. False, with nothing removed, when the name is not plain, the
// source is gone or the copy cannot be written.
bool moveXml(const QString &pasta, const QString &pastaBackup, const QString &arquivo, const QByteArray &texto);

struct ResultadoLote
{
    QStringList importados; // file names, moved into the backup folder
    std::vector<RecusaPasta> recusas;
};
// Imports the documents one after another with `importa` (which shows the import window); a document counts
// as imported when the company has an entry invoice with its key afterwards, and only then is its file moved.
// An error of one document is its refusal and the next one follows; a silent abort ends the batch.
ResultadoLote importaLote(korva::db::Connection &conexao, double codigoEmpresa, const QString &pasta, const QString &pastaBackup,
                          const LotePasta &lote, const std::function<void(const DocumentoPasta &)> &importa);
// The report of a batch's refusals, one "<file>: <reason>" a line.
QString relatorioRecusas(const std::vector<RecusaPasta> &recusas);

} // namespace korva::xml_import
