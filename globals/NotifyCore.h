#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::globals {

// A placeholder of a message template and its replacement.
struct TTag
{
    QVariant variavel; // e.g. "<EMPRESA_CNPJ>"
    QVariant valor;
};

// The recipient of a notification with the tags of its messages, in the order added.
class TEntidade
{
public:
    QVariant idEntidade;
    std::vector<TTag> ListaTags;

    void adicionarTag(const TTag &tag) { ListaTags.push_back(tag); }
    void adicionarTag(const QVariant &variavel, const QVariant &valor) { ListaTags.push_back(TTag{variavel, valor}); }
};

// A file attached to notifications; idEntidade 0 attaches it to every recipient, otherwise only to that
// entity's notification.
struct TAnexo
{
    QString nomeArquivo;    // without folder
    QString caminhoArquivo; // full path
    QString tamanhoArquivo; // formatted size
    QVariant idEntidade = 0;
};

// One e-mail notification to queue.
class TNotificacoes
{
public:
    QVariant chave;
    QVariant tabela;
    QVariant remetente;
    QVariant destinatario; // addresses separated by ";"
    QVariant assunto;
    QVariant mensagem;
    QVariant nome;
    QVariant codigoEmpresa;
    QVariant idProcesso;
    std::vector<TAnexo> ListaAnexos; // keyed by file name
    std::shared_ptr<TEntidade> Entidade = std::make_shared<TEntidade>();
};

// The message with every occurrence of each tag's placeholder replaced by its value, ignoring case, in
// list order (a later tag also acts on what an earlier one put in).
QString SubstituiVariavelMensagem(const std::vector<TTag> &ListaTags, const QString &mensagem);

// The size of a file as shown in the attachment list ("1024 bytes", "1 Kb", "1,5 Mb"...); a missing
// file counts -1 bytes.
QString getTamanhoArquivoFormatado(const QString &caminho);
QString tamanhoFormatado(qint64 bytes);

// The attachments of the notification that belong to its entity.
std::vector<TAnexo> anexosDaEntidade(const TNotificacoes &notificacao);

// Queues the notifications (korva.notificacao with their attachments in korva.notificacao_anexo), each
// with its attachments in one transaction of its own. A notification that fails is reported through the
// message service and not stored; the others are still tried. True when every one was stored; false for
// an empty list.
bool notificar(db::Connection &connection, const std::vector<TNotificacoes> &lista);

// Whether an e-mail address is acceptable.
bool validarEmail(const QString &email);
// The first problem of the list as the warning text, empty when the list passes.
QString problemaListaDeEmail(const std::vector<TNotificacoes> &lista);

} // namespace korva::globals
