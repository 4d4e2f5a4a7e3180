#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::fiscal {
class TspdCTe;
class TspdNFe;
}

namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::edoc_native {

// One invoice address ('FA') of an entity with the company's mail settings (KORVA_NFE.PARAMETROS: server,
// port, sender, login). A setting the company leaves empty stays the component's own, and the password is
// always the component's (its settings file beside the host executable): it is never read from a table.
struct EnderecoEmailNativo
{
    QString email;
    QString servidorSmtp;
    QString remetente;
    int porta = 0;
    QString usuario;
};

// Q_email: each distinct invoice address of the entity once, in the order of the addresses.
QList<EnderecoEmailNativo> enderecosEmailNativo(korva::db::Connection &c, double idEntidade, double codigoEmpresa);

// A document of an e-mail or export run, as its selection row gives it.
struct DocumentoEmailNativo
{
    double id = 0;
    QString chave;
    QString situacao;
    QString xml;          // the stored authorised XML (ARQUIVO_NFE / ARQUIVO_CTE)
    double codigoEmpresa = 0;
    QString nome;         // the addressee's name
    QString numero;
    double idEntidade = 0;
};

// The NF-e of these ids, in the order given, with their recipient (ID_ENTIDADE_DEST and its name); an id that
// is not an NF-e is left out.
QList<DocumentoEmailNativo> notasEmailNativo(korva::db::Connection &c, const QList<qint64> &ids);
// The CT-e of these ids, in the order given, each addressed by its taker's role (TOMADOR_PAPEL): 0 the
// sender, 1 the dispatcher, 2 the receiver, 3 the consignee, 4 the taker itself; any other role addresses
// entity 0 with no name.
QList<DocumentoEmailNativo> ctesEmailNativo(korva::db::Connection &c, const QList<qint64> &ids);

// What the e-mail of a family writes: the subject and text, the file names' and log lines' labels.
struct ModeloEmailNativo
{
    QString assunto;          // + the number
    QString mensagem;
    QString semEndereco;      // red line: + name + rotuloSemEndereco + number
    QString rotuloSemEndereco;
    QString rotuloEnviado;    // green line: rotuloEnviado + number + " ! Destinatário :" + name
};
ModeloEmailNativo modeloEmailNFe();
ModeloEmailNativo modeloEmailCTe();

// The e-mails of the native console through its fiscal components: the authorised XML and the auxiliary
// document's PDF written to the temporary folder (key + ".xml", key + ".pdf", overwritten on each call) and
// sent once per invoice address of the addressee; and the XML export of the NF-e from the database and of
// the NFS-e through the document manager.
class EmailExportacaoNativo
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;

    // `pastaTemporaria` with its trailing separator; `aoFalhar` gives the console's buttons back when an
    // e-mail fails.
    EmailExportacaoNativo(korva::db::Connection &c, Log log, QString pastaTemporaria, std::function<void()> aoFalhar = {});

    // enviarEmailNFe: the invoice addresses read first (none: the red line, nothing written or sent); the XML
    // and the DANFE exported with `modelo` (a failure raises to the caller); then, inside one guard, the mail
    // of each address. A failing send stops this document's remaining addresses, gives the
    // buttons back and, with `registrar`, is written in red; it goes no further.
    void enviarEmailNFe(korva::fiscal::TspdNFe &nfe, const DocumentoEmailNativo &d, bool registrar, const QString &modelo);
    // enviarEmailCTe: the same with the DACTE (no template) and the CT-e's texts.
    void enviarEmailCTe(korva::fiscal::TspdCTe &cte, const DocumentoEmailNativo &d, bool registrar);

    // The runs over a selection: after an authorisation (`aposAutorizacao`) only the documents in A, and
    // nothing logged (the CT-e: but the empty return line of each address); by hand every step is logged. A
    // DANFE or DACTE that cannot be made ends the run (raised to the caller).
    void gerenciaReenvioemails(korva::fiscal::TspdNFe &nfe, const QList<DocumentoEmailNativo> &notas, bool aposAutorizacao, const QString &modelo);
    void gerenciaReenvioEmailsCte(korva::fiscal::TspdCTe &cte, const QList<DocumentoEmailNativo> &ctes, bool aposAutorizacao);

    // exportarXmlNota for the NF-e: "Recuperando XML", then each NF-e's stored XML (an answer that reports an
    // exception raises) as `pasta`/key.xml, each file written once. Returns the files written.
    QStringList exportarXmlNFe(const QList<DocumentoEmailNativo> &notas, const QString &pasta);

    // The NFS-e export asked of the document manager for one invoice (its emission date, number, the
    // company's CNPJ), the file it answers downloaded into `pasta` as number + ".xml" and converted from
    // UTF-8 to the workstations' code page (Windows-1252, the XML declaration saying so). Returns the file.
    struct NFSeExportacao
    {
        QDate dataEmissao;
        QString numero;
        QString cnpj;
        // The company's town, as its NFS-e go to the server.
        QString cidade;
    };
    QString exportarXmlNFSe(korva::edoc_manager::ClienteManager &cliente, const NFSeExportacao &nfse, const QString &pasta);

private:
    void enviaAosEnderecos(const DocumentoEmailNativo &d, bool registrar, const ModeloEmailNativo &modelo, const std::function<void()> &prepara,
                           const std::function<void(const QString &endereco, const EnderecoEmailNativo &config)> &envia);
    void log(bool registrar, const QString &texto, const QColor &cor) const;

    korva::db::Connection &m_c;
    Log m_log;
    QString m_pasta;
    std::function<void()> m_aoFalhar;
};

// The XML text in Windows-1252: the declaration's encoding says so (one is added when there is none) and a
// character the code page lacks is written as a character reference, so that nothing is lost.
QByteArray xmlParaWindows1252(const QString &xml);

} // namespace korva::edoc_native
