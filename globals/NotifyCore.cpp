/*
 * Builds e-mail notifications and queues them in the database, with helpers that check a list
 * beforehand and format file sizes. For each notification, notificar picks the attachments of its
 * recipient, fills the placeholders in subject and message, loads the files, and then stores one
 * row for the notification and one per attachment. A failure ends that notification alone, is
 * shown to the user and turns the overall result false. notificar does not call
 * problemaListaDeEmail itself, so checking the list is a separate step for the caller.
 */
#include "globals/NotifyCore.h"

#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace korva::globals {

using db::Params;
using db::ParamType;

// The tags run one after another over the same text, so their order matters. With "<A>" giving
// "<B>" and then "<B>" giving "x", the text "<A>" ends as "x"; with the two tags swapped it ends
// as "<B>".
QString SubstituiVariavelMensagem(const std::vector<TTag> &ListaTags, const QString &mensagem)
{
    QString out = mensagem;
    for (const TTag &tag : ListaTags) {
        const QString variavel = tag.variavel.toString();
        // Replacing an empty string would insert the value between the characters of the text, so
        // a tag without a placeholder is skipped.
        if (!variavel.isEmpty())
            out.replace(variavel, tag.valor.toString(), Qt::CaseInsensitive);
    }
    return out;
}

// Each limit still belongs to the smaller unit: 1024 gives "1024 bytes" and 1048576 gives "1024
// Kb", while 1536 is divided by 1024 and gives "1,5 Kb". Negative sizes stay in the first branch,
// which is how a missing file comes out as "-1 bytes".
QString tamanhoFormatado(qint64 bytes)
{
    using formats::FormatFloat;
    const double b = double(bytes);
    if (b <= 1024)
        return FormatFloat(QStringLiteral("#.##"), b) + QStringLiteral(" bytes");
    if (b <= 1048576)
        return FormatFloat(QStringLiteral("#.##"), b / 1024) + QStringLiteral(" Kb");
    if (b <= 1073741824.0)
        return FormatFloat(QStringLiteral("#.##"), b / 1048576) + QStringLiteral(" Mb");
    return FormatFloat(QStringLiteral("#.##"), b / 1073741824.0) + QStringLiteral(" Gb");
}

QString getTamanhoArquivoFormatado(const QString &caminho)
{
    const QFileInfo info(caminho);
    // A folder counts as missing too, since only a regular file has its size taken.
    return tamanhoFormatado(info.exists() && info.isFile() ? info.size() : -1);
}

std::vector<TAnexo> anexosDaEntidade(const TNotificacoes &notificacao)
{
    const QString entidade = notificacao.Entidade ? notificacao.Entidade->idEntidade.toString() : QString();
    std::vector<TAnexo> out;
    for (const TAnexo &a : notificacao.ListaAnexos) {
        const QString dono = a.idEntidade.toString();
        if (a.idEntidade.isNull() || a.idEntidade.toDouble() == 0 || (!entidade.isEmpty() && dono == entidade))
            out.push_back(a);
    }
    return out;
}

namespace {

const QString kListaAnexo = QStringLiteral("<LISTA_ANEXO>");

// Takes an exception_ptr so that a catch (...) block can report any kind of exception;
// current_exception has to be called while that block is still running.
void reportError(const QString &prefixo, const std::exception_ptr &error)
{
    korva::core::MessageDlg(prefixo + korva::core::exceptionMessage(error), korva::core::mtError, korva::core::mbOK);
}

// Loads the whole file into memory. One that cannot be opened raises an exception naming its path,
// which makes notificar give up that notification.
QByteArray readAttachment(const TAnexo &anexo)
{
    QFile f(anexo.caminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw korva::core::Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(anexo.caminhoArquivo));
    return f.readAll();
}

} // namespace

bool notificar(db::Connection &c, const std::vector<TNotificacoes> &lista)
{
    if (lista.empty())
        return false;
    // Turns false at the first failure and stays so, while the loop goes on with the remaining
    // notifications.
    bool todas = true;
    for (const TNotificacoes &n : lista) {
        const std::vector<TAnexo> anexos = anexosDaEntidade(n);
        QStringList nomes;
        for (const TAnexo &a : anexos)
            nomes << a.nomeArquivo;
        // A copy of the entity's tags, because the attachment tag gets its value here and the
        // entity may be shared by several notifications.
        std::vector<TTag> tags = n.Entidade ? n.Entidade->ListaTags : std::vector<TTag>{};
        // Files a.pdf and b.pdf give "a.pdf; b.pdf", and no attachments give an empty text. This
        // has to come before the substitution below, which reads the value.
        for (TTag &t : tags)
            if (t.variavel.toString().compare(kListaAnexo, Qt::CaseInsensitive) == 0)
                t.valor = nomes.join(QStringLiteral("; "));
        const QString mensagem = SubstituiVariavelMensagem(tags, n.mensagem.toString());
        const QString assunto = SubstituiVariavelMensagem(tags, n.assunto.toString());

        // The files are read before anything is written: a notification is never stored without its
        // attachments, also when the caller's transaction is the one that holds it.
        std::vector<QByteArray> conteudos;
        try {
            for (const TAnexo &a : anexos)
                conteudos.push_back(readAttachment(a));
        } catch (...) {
            reportError(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: "), std::current_exception());
            todas = false;
            continue;
        }

        // The notification and its attachments are stored together or not at all.
        db::Transaction t(c);
        // Declared outside the try because the attachment rows below refer to the same id.
        qint64 id = 0;
        try {
            id = c.nextSequenceValue(QStringLiteral("KORVA.SQ_NOTIFICACAO"));
            Params p;
            p.set(QStringLiteral("ID"), id, ParamType::Integer);
            p.set(QStringLiteral("PROCESSO"), n.idProcesso.isNull() ? QVariant() : QVariant(n.idProcesso.toDouble()), ParamType::Float);
            p.set(QStringLiteral("REMETENTE"), n.remetente.toString(), ParamType::String);
            p.set(QStringLiteral("DESTINATARIO"), n.destinatario.toString(), ParamType::String);
            p.set(QStringLiteral("ASSUNTO"), assunto, ParamType::String);
            p.set(QStringLiteral("MENSAGEM"), mensagem, ParamType::String);
            p.set(QStringLiteral("TABELA"), n.tabela.toString(), ParamType::String);
            p.set(QStringLiteral("CHAVE"), n.chave.toString(), ParamType::String);
            p.set(QStringLiteral("EMPRESA"), n.codigoEmpresa.isNull() ? QVariant() : QVariant(n.codigoEmpresa.toDouble()), ParamType::Float);
            c.execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, "
                                     "USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, "
                                     "CODIGO_EMPRESA) VALUES (:ID, :PROCESSO, SYSDATE, TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, "
                                     ":ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :EMPRESA)"),
                      p);
        } catch (...) {
            // The rollback comes before the message, so the transaction is over by the time the
            // user is told.
            t.rollback();
            reportError(QStringLiteral("Erro ao gerar Notificação. Erro: "), std::current_exception());
            todas = false;
            continue;
        }
        // A second try, still in the same transaction, so that a failed attachment undoes the
        // notification row too but is reported with its own text. The commit sits inside it, so an
        // error while committing is also caught and rolled back.
        try {
            // conteudos was filled in the order of anexos, so one index serves both.
            for (std::size_t i = 0; i < anexos.size(); ++i) {
                const TAnexo &a = anexos[i];
                Params p;
                p.set(QStringLiteral("ID"), c.nextSequenceValue(QStringLiteral("KORVA.SQ_NOTIFICACAO_ANEXO")), ParamType::Integer);
                p.set(QStringLiteral("NOTIFICACAO"), id, ParamType::Integer);
                p.set(QStringLiteral("ANEXO"), conteudos[i], ParamType::Blob);
                p.set(QStringLiteral("NOME"), a.nomeArquivo, ParamType::String);
                c.execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO) "
                                         "VALUES (:ID, :NOTIFICACAO, :ANEXO, :NOME)"),
                          p);
            }
            t.commit();
        } catch (...) {
            t.rollback();
            reportError(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: "), std::current_exception());
            todas = false;
        }
    }
    return todas;
}

bool validarEmail(const QString &email)
{
    static const QString proibidos =
        QStringLiteral("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
    if (email.size() <= 7)
        return false;
    if (email.count(QLatin1Char('@')) != 1 || !email.contains(QLatin1Char('.')))
        return false;
    const QChar first = email.front();
    const QChar last = email.back();
    for (const QChar edge : {first, last})
        if (edge == QLatin1Char('.') || edge == QLatin1Char('@'))
            return false;
    // The earlier checks leave exactly one "@", neither first nor last, so the characters on both
    // sides of it exist.
    const int at = email.indexOf(QLatin1Char('@'));
    if (email.at(at + 1) == QLatin1Char('.') || email.at(at - 1) == QLatin1Char('.'))
        return false;
    for (const QChar ch : email)
        if (proibidos.contains(ch))
            return false;
    return true;
}

QString problemaListaDeEmail(const std::vector<TNotificacoes> &lista)
{
    for (const TNotificacoes &n : lista) {
        const QString quem = n.chave.toString() + QStringLiteral(" - ") + n.nome.toString() + QStringLiteral("!");
        // A message made of blanks alone counts as missing.
        if (n.mensagem.toString().trimmed().isEmpty())
            return QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: ") + quem;
        if (n.remetente.toString().isEmpty())
            return QStringLiteral("É Necessário Informar o Remetente para a Entidade: ") + quem;
        if (n.assunto.toString().isEmpty())
            return QStringLiteral("É Necessário Informar o Assunto para a Entidade: ") + quem;
        if (n.destinatario.toString().isEmpty())
            return QStringLiteral("É Necessário informar o Email para a Entidade: ") + quem;
        for (const QString &email : n.destinatario.toString().split(QLatin1Char(';')))
            if (!validarEmail(email))
                return QStringLiteral("Email Inválido para a Entidade: ") + quem;
    }
    return {};
}

} // namespace korva::globals
