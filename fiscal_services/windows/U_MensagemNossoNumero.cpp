#include "fiscal_services/windows/U_MensagemNossoNumero.h"

#include "fiscal_services/core/FaixaNossoNumero.h"
#include "forms/kit/FormKit.h"
#include "fiscal_services/core/MovimentoCaixas.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace korva::fiscal_services {

TF_MensagemNossoNumero *F_MensagemNossoNumero = nullptr;

TF_MensagemNossoNumero::TF_MensagemNossoNumero(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_MensagemNossoNumero"));
    setWindowTitle(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
    resize(560, 300);
    B_Sair->setText(QStringLiteral("&Ok"));
    auto *v = new QVBoxLayout(Client);
    lblMensagem = new QLabel(Client);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    QFont negrito = lblMensagem->font();
    negrito.setBold(true);
    lblMensagem->setFont(negrito);
    Label1 = new QLabel(Client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setText(QStringLiteral("Observação: Caso não deseje visualizar esta mensagem até que se atualize\n"
                                   "a Faixa de números válidos, acesse o cadastro de Contas Correntes\n"
                                   "e desmarque a opção de \"Exibir aviso de término da faixa\"."));
    v->addWidget(lblMensagem, 1);
    v->addWidget(Label1);
}

bool VerificaFaixaNossoNumero(QWidget *owner, const QVariant &CodigoBanco, const QVariant &SeqNumeroConta)
{
    SituacaoFaixaNossoNumero s;
    try {
        s = SituacaoFaixa(ConexaoDataBase(), CodigoBanco, SeqNumeroConta);
        if (s.mensagem.isEmpty())
            return s.esgotada;
        auto janela = std::make_unique<TF_MensagemNossoNumero>(owner);
        F_MensagemNossoNumero = janela.get();
        // The label breaks lines at line feeds; the message's carriage returns are its line breaks.
        janela->lblMensagem->setText(QString(s.mensagem).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        janela->SeqNumeroConta = SeqNumeroConta;
        struct Libera
        {
            ~Libera() { F_MensagemNossoNumero = nullptr; }
        } libera;
        janela->exec();
    } catch (...) {
    }
    return s.esgotada;
}

} // namespace korva::fiscal_services
