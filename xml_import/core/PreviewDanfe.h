#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <functional>
#include <optional>

namespace korva::xml_import {

// The company's document-manager server as the entry invoices' HTTP client reaches it: address and port
// (XML_HOST, XML_PORTA of KORVA_NFE.PARAMETROS), the headers "encode", "cnpj" (the company's CNPJ) and
// "grupo" (XML_GRUPO), basic authentication with XML_USUARIO / XML_SENHA. The password is never shown.
struct ServidorDocumentos
{
    QString host; // may already start with "http://" or "https://"
    int porta = 0;
    QString grupo, usuario, senha, cnpj;
    int tempoLimiteMs = 30000;
};

// The server of the company; nullopt (with "Atenção! Host não configurado!", "... Porta não configurada!",
// "... Grupo não configurado!", "... Usuario não configurado!" or "... Senha não configurada!" shown, the
// first that applies) when it is not configured.
std::optional<ServidorDocumentos> servidorDocumentos(double codigoEmpresa);

// A request to the company's document manager: the manager knows the company by the headers "encode", "cnpj",
// "grupo" and the basic authentication.
QNetworkRequest pedidoGerenciador(const QUrl &url, const QString &cnpj, const QString &grupo, const QString &usuario, const QString &senha);
// "host:port" (or the host alone) of an address, for the messages.
QString descricaoServidor(const QUrl &url);

// Opens a downloaded file with the desktop's viewer; true when it was handed over.
using AbreArquivoVisualizador = std::function<bool(const QString &caminho)>;

// Writes `conteudo` to a private temporary file (owner read and write only) named
// "<prefixo>-XXXXXX.<extensao>" in the system's temporary folder and returns its path; empty when it cannot
// be written. The file stays for the viewer.
QString gravaArquivoTemporarioPrivado(const QString &prefixo, const QString &extensao, const QByteArray &conteudo);

// The "&DANFE" preview of the document `chave` (44 digits; NF-e and CT-e alike): asks the server for the
// address of the printable document ("/ManagerAPIWeb/nfe/imprime?ChaveNota=<chave>&Url=1"), downloads it
// when it is an http(s) address on the same server and a PDF, writes it to a private temporary file and
// opens it with `abre` (the desktop's viewer when none is given). Every failure (server down or not
// answering, HTTP error, an address elsewhere, not a PDF) is shown as a warning in Portuguese and nothing is
// opened. Returns the file opened, or nullopt.
std::optional<QString> visualizaDanfe(const ServidorDocumentos &servidor, const QString &chave, const AbreArquivoVisualizador &abre = {});

} // namespace korva::xml_import
