#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korva::edoc_manager {

class ClienteManager;

// The point of sale's printing of an NFC-e (or of an NF-e issued at the point of sale) at the document-manager
// server, its PDF, its e-mail and its XML: the requests and the files, without the operation log (the
// consoles write it). Both managers call it.
//
// Print form ("FORMA_IMPRESSAO" of the point of sale's parameters): "E" the server prints on a named printer,
// "L" the PDF is downloaded and printed here, "P" the server's print manager prints. Print kind: "I" right
// after the authorisation, "R" a second copy.
struct ParametrosImpressaoNFCe
{
    QString formaImpressao, impressora, cnpj, grupo;
};

// The XML of a CDATA field: the opening "<![CDATA[" dropped when the answer begins with it, then the first
// "\\linedelimiter]]>" and the first "]]>" removed.
QString extrairXmlCData(const QString &resposta);

class ImpressaoNFCe
{
public:
    // `abrir` hands a file to the desktop's viewer, `imprimir` to the default printer (CUPS unless replaced).
    using AcaoArquivo = std::function<void(const QString &arquivo)>;

    explicit ImpressaoNFCe(ClienteManager &cliente);

    // The print dispatcher: `nfe` the NF-e paths (the PDF is fetched and opened); NFC-e by print form and kind.
    // Returns the server's answer where the branch keeps one (E/R, P/R), else empty; nothing for a blank key.
    // Every failure, a download's included, is raised again as korva::core::Exception with its message.
    QString ImprimirNFe_NFCeManagerEdoc(const QString &chave, bool nfe, const QString &tipoImpressao, const ParametrosImpressaoNFCe &parametros);
    // The document's PDF fetched from its family's printing path into arquivoPdf(chave) and opened.
    void visualizaPdf(const QString &chave, bool nfe);
    // The file a PDF of the key is downloaded to.
    QString arquivoPdf(const QString &chave) const;
    QString arquivoXml(const QString &chave) const;

    // Posts the e-mail of the document (the form text percent-encoded as one value); the server's answer.
    QString enviarEmailManager(const QString &emails, const QString &chave, bool nfe);
    // The authorised document's XML as the server keeps it, without its CDATA wrapper; raises the server's
    // exception.
    QString consultarXmlDestinatario(const QString &chave, bool nfe);
    // Writes the XML into arquivoXml(chave); its path.
    QString gravaXml(const QString &chave, const QString &xml) const;

    // The workstation's temporary folder, with its trailing separator.
    QString pasta;
    AcaoArquivo abrir;
    AcaoArquivo imprimir;

private:
    void baixaPdf(const QString &endereco, const QString &chave);
    ClienteManager &m_cliente;
};

} // namespace korva::edoc_manager
