#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// An invoice of the selection the carrier's e-mail starts from.
struct NotaEmailTransportadora
{
    QString situacao;
    double idNotaFiscal = 0;
    double codigoEmpresa = 0;
};

// The invoice lines of the carrier's e-mail come in groups of this many; a group followed by more
// invoices of the same shipping list ends with "CONTINUE...".
constexpr int NotasPorEmailTransportadora = 10;

// The e-mail to the carrier of every shipping list of the authorized invoices of a selection, listing the
// shipping list's invoices: one notification (KORVA.NOTIFICACAO, each committed with its attachments) per group of
// invoices and address of the carrier, from the carrier's e-mail text (KORVA.AUTO_TEXTO) with its
// placeholders replaced, with the attachments `anexos` gives. Only carriers with ENVIAR_EMAIL_TRANSPORTADORA = 1 are written to; the shipping
// lists are taken from the highest number down. Key list 15 of KORVA.CLAUSULA_IN holds the invoices.
class EmailTransportadora
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;

    EmailTransportadora(db::Connection &conexao, Log log);

    // A file attached to a carrier's notification (KORVA.NOTIFICACAO_ANEXO).
    struct Anexo
    {
        QString nomeArquivo;
        QByteArray conteudo;
    };
    // The files of an invoice of a group, by its access key: none for an invoice the selection does not hold. A
    // failure raises; the notification of that address is then not recorded at all.
    using AnexosNota = std::function<std::vector<Anexo>(const QString &chaveAcesso)>;
    // Empty: the notifications carry no attachment. Each notification is recorded with its attachments in one
    // transaction.
    AnexosNota anexos;

    // Logs nothing at all when no selected invoice is authorized or no carrier takes e-mail.
    void EnviarEmailTransportadora(const std::vector<NotaEmailTransportadora> &selecao);

    // Q_Transportadora: the invoices of the shipping lists of key list 15 whose carrier takes e-mail.
    static QString SQLTransportadora();
    // Q_DadosEmailTransp: the carrier's addresses with the company's sender and name.
    static QString SQLDadosEmailTransp();

private:
    void log(const QString &texto) const;

    db::Connection &m_conexao;
    Log m_log;
};

} // namespace korva::edoc_manager
